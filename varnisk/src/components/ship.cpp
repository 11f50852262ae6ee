/*
 * Holds the ship's disabled state, which the audio, effects and energy components read to change
 * their own behaviour.
 */
#include "components/ship.h"

#include "components/shipaudio.h"
#include "engine/entity.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Ship::GetMeta() const { return KUTL::MetaOf<Ship>(); }

void Ship::Update(float dt) { (void)dt; }

void Ship::OnCollisionEnter(const KENG::CollisionInfo& info) { (void)info; }

// A call while already disabled is ignored: Disable(2.5) followed by Disable(5) keeps 2.5 and
// plays the sound once.
void Ship::Disable(float seconds) {
    if (m_isDisabled) return;
    if (ShipAudio* audio = GetComponent<ShipAudio>().Get()) audio->PlayEmp();
    m_isDisabled = true;
    m_disableTime = seconds;
}

void Ship::AddIncomingMissile(const KUTL::KelvoPointer<Missile>& missile) { (void)missile; }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Ship>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Agent>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Ship, "Ship")
