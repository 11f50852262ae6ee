#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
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
