#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/creature.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Creature::GetMeta() const { return KUTL::MetaOf<Creature>(); }

void Creature::OnTriggerEnter(const KENG::CollisionInfo& info) {
    (void)info;
    m_active = true;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Creature>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::Creature, m_modelPath);
    KUTL_META_MEMBER(meta, VRN::Creature, m_railName);
    KUTL_META_MEMBER(meta, VRN::Creature, m_speed);
    KUTL_META_MEMBER(meta, VRN::Creature, fireRadius);
    KUTL_META_MEMBER(meta, VRN::Creature, fireLength);
    KUTL_META_MEMBER(meta, VRN::Creature, fireInnerHeat);
    KUTL_META_MEMBER(meta, VRN::Creature, fireOuterHeat);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Creature, "Creature")
