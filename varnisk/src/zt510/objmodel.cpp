/*
 * Makes OBJModel known to the meta system as a component, and registers its node, its model name
 * and the settings for its normals as members that can be reached through that system.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "zt510/objmodel.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace ZT510 {

KUTL::MetaType* OBJModel::GetMeta() const { return KUTL::MetaOf<OBJModel>(); }

}  // namespace ZT510

template <>
void KUTL::RegisterMeta<ZT510::OBJModel>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // m_node alone is given a flag value here; the other members keep what registration gives
    // them.
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_node)->m_flags = 1;
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_modelName);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_showVertexNormals);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_showFaceNormals);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_normalColor);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_normalLength);
}
KENG_REGISTER_ENGINE_TYPE(ZT510::OBJModel, "OBJModel")
