#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipenergy.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* ShipEnergy::GetMeta() const { return KUTL::MetaOf<ShipEnergy>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipEnergy>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipEnergy, "ShipEnergy")
