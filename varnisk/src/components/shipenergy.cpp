/*
 * Keeps the ship's energy store. Update drains it during a boost and refills it after a pause,
 * OnCollisionEnter charges for impacts, and MissileLauncher pays through UseEnergy as well.
 * Reaching the minimum in UseEnergy disables the ship, and Update then holds the store there until
 * the ship is enabled again.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipenergy.h"

#include <algorithm>

#include "rigidbody.h"

#include "components/agent.h"
#include "components/body.h"
#include "components/ship.h"
#include "components/shipmovement.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "framework/controller.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/shipparts.h"
#include "systems/inputsystem.h"

namespace VRN {

namespace {
constexpr float kChangeEpsilon = 1e-6f;
constexpr float kEmptyDisableSeconds = 2.5f;
constexpr float kFreeDamage = 5.0f;
constexpr int kRumbleBase = 5000;
}  // namespace

KUTL::MetaType* ShipEnergy::GetMeta() const { return KUTL::MetaOf<ShipEnergy>(); }

void ShipEnergy::Initialize() {
    m_energy = 100.0f;
    m_lastEnergy = 100.0f;
    m_minEnergy = 0.0f;
    m_maxEnergy = 100.0f;
    m_lowEnergyFraction = 0.3f;
    m_impactDamageFactor = 0.2f;
    m_timeSinceUse = 1.0f;
    m_regenerationDelay = 1.0f;
    m_regenerationTime = 5.0f;
    m_boostDrainTime = 10.0f;
    m_energyFell = false;
    m_lowEnergyRumble = 0;
    m_lowEnergyRumbleMax = 20000;
}

void ShipEnergy::Update(float dt) {
    const Ship* ship = GetComponent<Ship>().Get();
    if (ship && ship->m_isDisabled) {
        m_energy = m_minEnergy;
        // Held at 0 so that the full regeneration delay starts only once the ship is enabled
        // again.
        m_timeSinceUse = 0.0f;
        return;
    }

    const float fraction = Fraction();
    if (fraction < m_lowEnergyFraction) {
        // Rumble grows as energy falls. With the initial values, a fraction of 0.15 gives 0.15 *
        // 20000 / 0.3 + 5000 = 15000, and 0 gives 25000, which fits in 16 bits.
        m_lowEnergyRumble = static_cast<uint16_t>((m_lowEnergyFraction - fraction) * m_lowEnergyRumbleMax /
                                                      m_lowEnergyFraction +
                                                  kRumbleBase);
        const KENG::Agent* agent = GetAgent().Get();
        if (KENG::Input* input = GetSystem<KENG::Input>().Get(); input && agent)
            input->SetLeftMotor(agent->GetControllerNumber(), m_lowEnergyRumble, 1.0f);
    }

    m_timeSinceUse += dt;

    const ShipMovement* movement = GetComponent<ShipMovement>().Get();
    const bool boosting = movement && movement->m_isBoosting;
    const float range = m_maxEnergy - m_minEnergy;
    if (boosting) {
        // A full store lasts m_boostDrainTime seconds: 100 / 10 is 10 units a second. Going
        // through UseEnergy also restarts the regeneration delay.
        UseEnergy(range / m_boostDrainTime * dt);
    } else if (m_maxEnergy - m_energy >= kChangeEpsilon && m_timeSinceUse > m_regenerationDelay) {
        m_energy += std::max(0.0f, range / m_regenerationTime * dt);
        // Corrects overshoot as well as a tiny remainder, since a negative difference is below the
        // epsilon too.
        if (m_maxEnergy - m_energy < kChangeEpsilon) m_energy = m_maxEnergy;
    }

    const float change = m_energy - m_lastEnergy;
    if (change < -kChangeEpsilon)
        m_energyFell = true;
    else if (change <= kChangeEpsilon)
        m_energyFell = false;
    m_lastEnergy = m_energy;
}

// A negative amount counts as 0 and cannot add energy, though it still restarts the regeneration
// delay. With both debug flags set, nothing is charged and the ship is not disabled from here.
void ShipEnergy::UseEnergy(float amount) {
    const KENG::Agent* agent = GetAgent().Get();
    const KENG::Controller* controller = agent ? agent->GetController().Get() : nullptr;
    if (controller && controller->m_debugMode && controller->m_debugEnergy) return;

    m_energy -= std::max(amount, 0.0f);
    m_timeSinceUse = 0.0f;
    if (m_energy <= m_minEnergy) {
        m_energy = m_minEnergy;
        if (Ship* ship = GetComponent<Ship>().Get()) ship->Disable(kEmptyDisableSeconds);
    }
}

void ShipEnergy::OnCollisionEnter(const KENG::CollisionInfo& info) {
    const Ship* ship = GetComponent<Ship>().Get();
    if ((ship && ship->m_isDisabled) || !IsLevelContact(info)) return;
    const KENG::Transform* transform = GetTransform().Get();
    const KENG::Body* body = GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    if (!transform || !rigid || rigid->m_maxLinearSpeed <= 0.0f) return;

    const KMAT::Vector3 up = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 0.0f, 1.0f));
    // The angle sets the cost: a flat landing (dot 1) costs nothing, a wall (dot 0) the full share
    // and a ceiling (dot -1) twice that. Hitting a wall at half the top speed costs 100 * 0.2 * 1
    // * 0.5 = 10.
    const float damage = (m_maxEnergy - m_minEnergy) * m_impactDamageFactor * (1.0f - up.Dot(info.m_normal)) *
                         info.m_closingSpeed / rigid->m_maxLinearSpeed;
    // Damage up to 5 is free and leaves the regeneration delay running; above that the whole
    // amount is charged, not just the excess.
    if (damage > kFreeDamage) UseEnergy(damage);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipEnergy>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipEnergy, "ShipEnergy")
