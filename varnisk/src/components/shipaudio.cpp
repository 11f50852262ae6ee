/*
 * Turns the ship's motion, energy and collisions into sound events. Update drives the continuous
 * sounds (engine, scrape and alarm) from the body's speed and the sibling components, while
 * OnCollisionEnter, PlayEmp and PlayJump trigger single ones. Both paths reach the emitter through
 * Sound and do nothing without it. They share m_impactCooldown, which a landing sets and Update
 * runs down.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipaudio.h"

#include <algorithm>
#include <cmath>

#include "kaud/emitter.h"
#include "rigidbody.h"

#include "components/body.h"
#include "components/emitter.h"
#include "components/ship.h"
#include "components/shipeffects.h"
#include "components/shipenergy.h"
#include "components/shipmovement.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/shipparts.h"

namespace VRN {

namespace {
const char* const kEngine = "sfx_ship_engine/sfx_ship_engine";
const char* const kScrape = "sfx_ship/sfx_ship_scrape";
const char* const kAlarm = "sfx_ship/sfx_ship_alarm";
const char* const kImpactDirt = "sfx_ship/sfx_ship_impact_dirt";
const char* const kImpactMetal = "sfx_ship/sfx_ship_impact_metal";
const char* const kEmp = "sfx_ship/sfx_ship_emp";
const char* const kJump = "sfx_ship/sfx_ship_jump";
const char* const kShutdownStops[] = {
    kEngine,
    kAlarm,
    "sfx_ship/sfx_ship_boost_supersonic",
    "sfx_ship/sfx_ship_explosion",
    "sfx_ship/sfx_ship_boost_off",
    "sfx_ship/sfx_ship_respawn",
    kImpactDirt,
    kImpactMetal,
    "sfx_ship/sfx_ship_shape",
    kJump,
};
constexpr float kScrapeSpeed = 20.0f;
constexpr float kLandingCooldown = 0.25f;
constexpr float kLandingUp = 0.9f;
constexpr float kLandingSpeed = 10.0f;
constexpr float kHardHitSpeed = 45.0f;
constexpr float kShieldSeconds = 0.2f;
}  // namespace

KUTL::MetaType* ShipAudio::GetMeta() const { return KUTL::MetaOf<ShipAudio>(); }

// Looked up afresh on each call and null when the entity has no Emitter or that holds no sound
// object, so callers must check the result.
KAUD::Emitter* ShipAudio::Sound() const {
    KENG::Emitter* emitter = GetComponent<KENG::Emitter>().Get();
    return emitter ? emitter->m_emitter.Get() : nullptr;
}

void ShipAudio::Initialize() {
    m_startEngine = true;
    m_engineVolume = 1.0f;
    m_speedFraction = 0.1f;
    m_engineLoad = 0.5f;
    m_impactCooldown = 0.0f;
}

void ShipAudio::Update(float dt) {
    KAUD::Emitter* sound = Sound();
    if (!sound) return;
    // The engine starts here and not in Initialize because the emitter may not be there yet; the
    // flag stays set until an Update finds one.
    if (m_startEngine) {
        sound->PlayEvent(kEngine, m_engineVolume, false);
        m_startEngine = false;
    }

    const KENG::Body* body = GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    const float squared = rigid ? rigid->m_velocity.LengthSquared() : 0.0f;
    const float speed = squared == 0.0f ? 0.0f : std::sqrt(squared);
    const float cap = rigid ? rigid->m_maxLinearSpeed : 0.0f;
    const float share = cap > 0.0f ? speed / cap : 0.0f;

    const float change = share - m_speedFraction;
    // Load follows changes in speed, more strongly when speeding up, and shrinks by 3% on each
    // Update. From load 0, a share going from 0.10 to 0.15 adds 0.3, which decays to 0.291 and is
    // sent as (0.291 + 0.5) * 2 = 1.582. The clamp keeps the sent value between 0 and 2.
    m_engineLoad += change >= 0.0f ? 6.0f * change : 2.5f * change;
    m_engineLoad = std::clamp(m_engineLoad * 0.97f, -0.5f, 0.5f);
    m_speedFraction = share;
    bool playing = false;
    if (sound->IsEventPlaying(kEngine, &playing) == 0 && playing) {
        sound->SetEventParameter(kEngine, "rpm", share);
        sound->SetEventParameter(kEngine, "load", (m_engineLoad + 0.5f) * 2.0f);
    }
    // Stops at exactly 0, which the == 0.0f test in OnCollisionEnter relies on.
    m_impactCooldown = std::max(m_impactCooldown - dt, 0.0f);

    const ShipMovement* movement = GetComponent<ShipMovement>().Get();
    const Ship* ship = GetComponent<Ship>().Get();
    if (movement && movement->m_isGrounded && speed > kScrapeSpeed && ship && ship->m_isDisabled)
        sound->PlayEvent(kScrape, 1.0f, true);
    else
        sound->StopEvent(kScrape);

    const ShipEnergy* energy = GetComponent<ShipEnergy>().Get();
    // Sounds from half energy down, but not at the minimum itself. The volume grows as energy
    // falls: a fraction of 0.5 gives 0, and 0.2 gives 0.3 * 2 = 0.6.
    if (energy && energy->Fraction() <= 0.5f && energy->m_energy > energy->m_minEnergy) {
        const float volume = std::clamp(0.5f - energy->Fraction(), 0.0f, 1.0f) * 2.0f;
        sound->PlayEvent(kAlarm, volume, true);
        sound->SetEventParameter(kAlarm, "param00", volume);
    } else {
        sound->StopEvent(kAlarm);
    }
}

void ShipAudio::Shutdown() {
    if (KAUD::Emitter* sound = Sound())
        for (const char* name : kShutdownStops) sound->StopEvent(name);
}

void ShipAudio::OnCollisionEnter(const KENG::CollisionInfo& info) {
    if (!IsLevelContact(info)) return;
    KAUD::Emitter* sound = Sound();
    const KENG::Transform* transform = GetTransform().Get();
    const KENG::Body* body = GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    if (!sound || !transform || !rigid) return;

    const float closing = info.m_closingSpeed;
    const KMAT::Vector3 up = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 0.0f, 1.0f));
    const bool rock = OtherModelNameContains(info, "m_rock");
    const bool metal = OtherModelNameContains(info, "m_metal");
    const float share = rigid->m_maxLinearSpeed > 0.0f ? closing / rigid->m_maxLinearSpeed : 0.0f;
    // The added 0.2 keeps soft contacts audible: closing at 30 with a top speed of 100 gives 0.5,
    // and from 80 on the volume is full.
    const float volume = std::clamp(share + 0.2f, 0.0f, 1.0f);

    // A landing needs a contact normal within about 26 degrees of the ship's up axis. It is tested
    // first, so a flat landing at 50 starts the cooldown and leaves the shield alone. During the
    // cooldown, or against a wall, only a closing speed above 45 gets through; a wall hit at 30 is
    // silent.
    if (m_impactCooldown == 0.0f && up.Dot(info.m_normal) > kLandingUp && closing > kLandingSpeed) {
        m_impactCooldown = kLandingCooldown;
    } else if (closing > kHardHitSpeed) {
        // ShipEffects counts this timer down in its own Update and shows the shield while it is
        // above 0.
        if (ShipEffects* effects = GetComponent<ShipEffects>().Get()) effects->m_shieldTimer = kShieldSeconds;
    } else {
        return;
    }
    if (rock) sound->PlayEvent(kImpactDirt, volume, false);
    if (metal) sound->PlayEvent(kImpactMetal, volume, false);
}

void ShipAudio::PlayEmp() {
    if (KAUD::Emitter* sound = Sound()) sound->PlayEvent(kEmp, 0.5f, false);
}

void ShipAudio::PlayJump() {
    if (KAUD::Emitter* sound = Sound()) sound->PlayEvent(kJump, 1.0f, false);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipAudio>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipAudio, "ShipAudio")
