#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipaudio.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* ShipAudio::GetMeta() const { return KUTL::MetaOf<ShipAudio>(); }

void ShipAudio::PlayEmp() {}

void ShipAudio::PlayJump() {}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipAudio>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipAudio, "ShipAudio")
