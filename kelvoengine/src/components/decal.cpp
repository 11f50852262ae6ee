#include "components/decal.h"

#include "path.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Decal::GetMeta() const { return KUTL::MetaOf<Decal>(); }

bool Decal::TextureFileExists(const std::string& name) {
    return (KUTL::Path("..\\..\\Resources\\") + KUTL::Path(name)).Exists();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Decal>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Decal, m_diffuseName);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Decal, "Decal")
