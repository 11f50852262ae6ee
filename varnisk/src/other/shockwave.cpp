/*
 * Charges up a shock wave and releases it against the other ships. BeginCharge starts the clock,
 * Update advances it, and Activate fires only once IsCharged agrees, after which a new charge has
 * to begin; CancelCharge drops a charge early. Fire goes through the game's controllers, then
 * pushes and disables the other ships within the radius.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "other/shockwave.h"

#include "components/destructible.h"
#include "components/particlesystem.h"
#include "components/ship.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/effects.h"
#include "systems/graphics.h"

namespace VRN {

namespace {

constexpr float kRadius = 120.0f;
constexpr float kPush = 25000.0f;
constexpr float kDisableTime = 3.0f;

}  // namespace

// m_chargeEffect is left out on purpose of the copy: each object makes its own in Initialize and
// destroys it in Shutdown, so a shared one would be destroyed twice.
ShockWave::ShockWave(const ShockWave& other)
    : Ability(other), m_chargeTime(other.m_chargeTime), m_charging(other.m_charging) {}

KUTL::MetaType* ShockWave::GetMeta() const { return KUTL::MetaOf<ShockWave>(); }

void ShockWave::Initialize() {
    m_chargeEffect = effects::Create(KENG::Graphics::DeviceOf(*this), "ParticleEffects\\Vavazezi_EMPCharge.pfx");
}

void ShockWave::Update(float dt) {
    if (KENG::Transform* transform = GetTransform().Get()) effects::Place(m_chargeEffect, transform->GetMatrix());
    if (m_charging) m_chargeTime += dt;
    if (IsCharged()) effects::Stop(m_chargeEffect);
}

void ShockWave::Shutdown() { effects::Destroy(KENG::Graphics::DeviceOf(*this), m_chargeEffect); }

bool ShockWave::Activate() {
    if (!IsCharged()) return false;
    Fire();
    m_chargeTime = 0.0f;
    m_charging = false;
    return true;
}

bool ShockWave::BeginCharge() {
    if (m_charging) return false;
    effects::Start(m_chargeEffect);
    m_chargeTime = 0.0f;
    m_charging = true;
    return true;
}

bool ShockWave::CancelCharge() {
    if (!m_charging) return false;
    effects::Stop(m_chargeEffect);
    m_chargeTime = 0.0f;
    m_charging = false;
    return true;
}

void ShockWave::Fire() {
    KENG::Transform* transform = GetTransform().Get();
    const KMAT::Vector3 p = transform ? transform->GetTranslation() : KMAT::Vector3();
    if (KENG::Entity* effect = CreateEntity(KENG::MakeUniqueEntityName("UniqueName_")).Get()) {
        if (KENG::ParticleSystem* particles = effect->AddComponent<KENG::ParticleSystem>().Get())
            particles->LoadEffect("ParticleEffects\\Vavazezi_EMP.pfx");
        if (KENG::Destructible* destructible = effect->AddComponent<KENG::Destructible>().Get())
            destructible->m_aliveTime = 3.0f;
        if (KENG::Transform* at = effect->GetTransform().Get()) at->SetTranslation(p);
    }
    // The centre lies 7.5 below this ship and the target point 5 above the other, so the push also
    // lifts. A ship 30 away along x at equal height gives d = (30, 0, 12.5), r = 32.5 and a force
    // of about (23077, 0, 9615). The force has the same strength at any distance inside the
    // radius.
    const KMAT::Vector3 centre = p - KMAT::Vector3(0.0f, 0.0f, 7.5f);
    Ship* own = GetComponent<Ship>().Get();
    KENG::Game* game = m_injector.Get() ? m_injector->m_game.Get() : nullptr;
    // The effect entity is already made by now, so the blast shows even when there is no game to
    // search for ships.
    if (!game) return;
    for (const auto& [number, controller] : game->m_controllers) {
        KENG::Agent* agent = controller.Get() ? controller->m_agent.Get() : nullptr;
        Ship* ship = dynamic_cast<Ship*>(agent);
        KENG::Transform* at = ship ? ship->GetTransform().Get() : nullptr;
        if (!at || ship == own) continue;
        const KMAT::Vector3 s = at->GetTranslation() + KMAT::Vector3(0.0f, 0.0f, 5.0f);
        const KMAT::Vector3 d = s - centre;
        const float r = d.Length();
        // Written as a negated "less than" so that a distance that is not a number is skipped too.
        if (!(r < kRadius)) continue;
        // The Body adds no force while physics is halted.
        if (KENG::Body* body = ship->GetBody().Get()) body->AddForceAtPoint(d / r * kPush, s);
        // Outside the body check: a ship without a body is still disabled.
        ship->Disable(kDisableTime);
    }
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShockWave>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<VRN::Ability>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShockWave, "ShockWave")
