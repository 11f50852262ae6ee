#include "components/model.h"

#include "path.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Model::GetMeta() const { return KUTL::MetaOf<Model>(); }

void Model::LoadModel(const std::string& path) {
    if (m_node) return;
    if (!(KUTL::Path("..\\..\\Resources\\") + KUTL::Path(path)).Exists()) return;
    m_modelName = path;
    // The node comes from the Graphics system's device, which this build has
    // not got: the model keeps its name and stays without a node.
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Model>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Model, m_modelName);
    KUTL_META_MEMBER(meta, KENG::Model, m_showWireBox);
    KUTL_META_MEMBER(meta, KENG::Model, wireBox);
    KUTL_META_MEMBER(meta, KENG::Model, m_ignoreScale);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Model, "Model")
