#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipeffects.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* ShipEffects::GetMeta() const { return KUTL::MetaOf<ShipEffects>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipEffects>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::ShipEffects, m_wingRoll);
    KUTL_META_MEMBER(meta, VRN::ShipEffects, m_wingPitch);
    KUTL_META_MEMBER(meta, VRN::ShipEffects, m_wingYaw);
    KUTL_META_MEMBER(meta, VRN::ShipEffects, m_wingOffset);
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipEffects, "ShipEffects")
