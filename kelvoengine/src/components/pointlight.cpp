#include "components/pointlight.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* PointLight::GetMeta() const { return KUTL::MetaOf<PointLight>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::PointLight>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::PointLight, "PointLight")
