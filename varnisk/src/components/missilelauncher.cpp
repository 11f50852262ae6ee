#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/missilelauncher.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* MissileLauncher::GetMeta() const { return KUTL::MetaOf<MissileLauncher>(); }

void MissileLauncher::Fire() {}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::MissileLauncher>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::MissileLauncher, "MissileLauncher")
