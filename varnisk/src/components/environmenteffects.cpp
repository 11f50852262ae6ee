#include "components/environmenteffects.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* EnvironmentEffects::GetMeta() const { return KUTL::MetaOf<EnvironmentEffects>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::EnvironmentEffects>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::EnvironmentEffects, "EnvironmentEffects")
