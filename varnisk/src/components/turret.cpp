/*
 * Raises a gun arm when a player's ship comes in range, aims ahead of it and fires repeating
 * bursts of five shots until it is hit once. Update finds the target, moves the arm and advances
 * the burst clock, and each shot casts one ray that yields effects and sound at the point of
 * impact. Effects and the emitter belong to the turret: they are created in Initialize or on
 * demand and released in Shutdown.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/turret.h"

#include <algorithm>
#include <cfloat>

#include "device/idevice.h"
#include "kaud/system.h"
#include "scene/inode.h"

#include "components/body.h"
#include "components/model.h"
#include "components/ship.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/effects.h"
#include "systems/audio.h"
#include "systems/graphics.h"
#include "systems/physics.h"

namespace VRN {

namespace {

constexpr float kRange = 1700.0f;
// Seconds the arm needs to rise fully. At 75 units per second it ends 37.5 units up.
constexpr float kArmUp = 0.5f;
// Added in world axes without the turret's rotation.
const KMAT::Vector3 kMuzzleOffset(0.0f, -37.5f, 75.0f);

void Line(KelvoGFX::iDevice* device, const KelvoGFX::Color& colour, const KMAT::Vector3& from,
          const KMAT::Vector3& to) {
    if (!device) return;
    device->SetDebugColor(colour);
    device->MoveTo(from.x, from.y, from.z);
    device->LineTo(to.x, to.y, to.z, -1);
}

}  // namespace

Turret::Turret() {
    // Running single-precision sums of the intervals between the shots.
    const float intervals[5] = {0.125f, 0.2f, 0.125f, 0.225f, 0.125f};
    float sum = 0.0f;
    // Gives firing times of 0.125, 0.325, 0.45, 0.675 and 0.8 seconds. The last one is also the
    // length of the burst cycle.
    for (int i = 0; i < 5; ++i) m_shotTimes[i] = sum += intervals[i];
}

// The effects and the emitter are left out, because Shutdown destroys them and a shared handle
// would be released by both turrets. The copy gets its own in Initialize.
Turret::Turret(const Turret& other)
    : AIAgent(other),
      m_armRaise(other.m_armRaise),
      m_nextHitEffect(other.m_nextHitEffect),
      m_shotIndex(other.m_shotIndex),
      m_burstTimer(other.m_burstTimer),
      m_destroyed(other.m_destroyed) {
    std::copy(std::begin(other.m_shotTimes), std::end(other.m_shotTimes), m_shotTimes);
}

KUTL::MetaType* Turret::GetMeta() const { return KUTL::MetaOf<Turret>(); }

void Turret::Initialize() {
    AIAgent::Initialize();
    m_muzzleEffect = effects::Create(KENG::Graphics::DeviceOf(*this), "ParticleEffects\\TurretFlak_Muzzle.pfx");
    if (KAUD::System* sound = KENG::Audio::SystemOf(*this)) sound->CreateEmitter(&m_emitter);
    // The model holds both the intact gun and the wreck; Hit swaps which one is visible.
    if (KelvoGFX::iNode* wreck = ArmNode("turret_destroyed")) wreck->SetHidden(true);
}

void Turret::Update(float dt) {
    if (!m_destroyed) AimAndFire(dt);
}

void Turret::Shutdown() {
    KENG::Agent::Shutdown();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    effects::Destroy(device, m_muzzleEffect);
    effects::Destroy(device, m_smokeEffect);
    for (KelvoGFX::iParticleSystem*& effect : m_hitEffects) effects::Destroy(device, effect);
    if (m_emitter.Get())
        if (KAUD::System* sound = KENG::Audio::SystemOf(*this)) sound->RemoveEmitter(m_emitter);
    m_emitter = KUTL::KelvoPointer<KAUD::Emitter>();
}

KMAT::Vector3 Turret::GetPosition() const { return AIAgent::GetPosition() + kMuzzleOffset; }

// Takes effect once, and later hits return at the top. From then on Update does nothing, so the
// arm stays at its present height.
void Turret::Hit() {
    if (m_destroyed) return;
    m_destroyed = true;
    if (KelvoGFX::iNode* gun = ArmNode("turret")) gun->SetHidden(true);
    if (KelvoGFX::iNode* wreck = ArmNode("turret_destroyed")) wreck->SetHidden(false);
    effects::Stop(m_muzzleEffect);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    effects::Destroy(device, m_smokeEffect);
    m_smokeEffect = effects::Create(device, "ParticleEffects\\Enviro_Smoke.pfx");
    const KMAT::Vector3 at = GetPosition();
    effects::Place(m_smokeEffect, KMAT::Matrix4::Translation(at.x, at.y, at.z));
    effects::Start(m_smokeEffect);
}

// Goes by the order of the controllers and not by distance: a later one in range replaces an
// earlier one. The result is null when nobody is within range.
KUTL::KelvoPointer<Ship> Turret::FindTarget() const {
    KUTL::KelvoPointer<Ship> target;
    KENG::Transform* own = GetTransform().Get();
    KENG::Game* game = m_injector.Get() ? m_injector->m_game.Get() : nullptr;
    if (!own || !game) return target;
    for (const auto& [number, controller] : game->m_controllers) {
        KENG::Agent* agent = controller.Get() ? controller->m_agent.Get() : nullptr;
        KENG::Transform* at = agent ? agent->GetTransform().Get() : nullptr;
        if (!at) continue;
        if ((at->GetTranslation() - own->GetTranslation()).Length() < kRange)
            target = agent->GetComponent<Ship>();
    }
    return target;
}

void Turret::AimAndFire(float dt) {
    KUTL::KelvoPointer<Ship> target = FindTarget();
    Ship* ship = target.Get();
    // Counts up with a target and down without one, so a ship that leaves briefly finds the arm
    // still partly raised. The node is moved before the target check below, which lets the arm
    // sink when there is none.
    m_armRaise = std::clamp(m_armRaise + (ship ? dt : -dt), 0.0f, kArmUp);
    if (KelvoGFX::iNode* arm = ArmNode("")) arm->SetTransform(KMAT::Matrix4::Translation(0.0f, 0.0f, 75.0f * m_armRaise));
    KENG::Transform* shipTransform = ship ? ship->GetTransform().Get() : nullptr;
    if (!shipTransform) return;

    const KMAT::Vector3 muzzle = GetPosition();
    // Aims 30 units ahead of the ship's nose and 4 below it. The lead is fixed and does not grow
    // with speed.
    const KMAT::Vector3 aim = shipTransform->GetTranslation() +
                              shipTransform->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)) * 30.0f -
                              KMAT::Vector3(0.0f, 0.0f, 4.0f);
    KMAT::Vector3 direction = aim - muzzle;
    if (direction.LengthSquared() > 0.0f) direction.Normalize();
    effects::Place(m_muzzleEffect, effects::AlongAxis(muzzle, direction));
    // Exact comparison works because the clamp returns kArmUp itself once the limit is reached.
    if (m_armRaise != kArmUp) {
        effects::Stop(m_muzzleEffect);
        return;
    }
    // Advances only with a target and a raised arm, and is not reset when the target is lost, so a
    // broken burst resumes where it stopped.
    m_burstTimer += dt;
    // At most one shot leaves per Update; after a long frame the overdue ones follow in the next
    // Updates.
    if (m_burstTimer > m_shotTimes[m_shotIndex]) {
        Shoot(muzzle, aim, direction);
        if (++m_shotIndex == 5) {
            m_shotIndex = 0;
            // Subtracting the cycle length instead of zeroing keeps the remainder: 0.83 becomes
            // 0.03, so the rhythm does not drift with the frame rate.
            m_burstTimer -= m_shotTimes[4];
        }
    }
    effects::Start(m_muzzleEffect);
}

// Produces the visible and audible result of a shot and does nothing to the body it hits. The
// debug line to the aim point is drawn even when physics is paused or the ray finds nothing.
void Turret::Shoot(const KMAT::Vector3& muzzle, const KMAT::Vector3& aim, const KMAT::Vector3& direction) {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    Line(device, KelvoGFX::Color(0.0f, 0.0f, 1.0f, 1.0f), muzzle, aim);
    KENG::Physics* physics = GetSystem<KENG::Physics>().Get();
    if (!physics || physics->m_paused) return;
    KENG::RaycastResult hit;
    if (!physics->RayCast(&hit, muzzle, direction, FLT_MAX, 0)) return;
    const KMAT::Vector3 at = muzzle + direction * hit.distance;
    const KMAT::Vector3& normal = hit.normal;
    // Mirror reflection about the surface normal. A direction of (0.6, 0, -0.8) on flat ground
    // leaves as (0.6, 0, 0.8).
    const KMAT::Vector3 ricochet = direction - normal * (2.0f * direction.Dot(normal));

    KelvoGFX::iParticleSystem* effect = effects::Create(device, "ParticleEffects\\TurretFlak_Hit.pfx");
    effects::Start(effect);
    effects::Place(effect, effects::AlongAxis(at, ricochet));
    // The slots form a ring: the oldest effect is destroyed before its place is reused, so no more
    // than kHitEffects exist at once.
    effects::Destroy(device, m_hitEffects[m_nextHitEffect]);
    m_hitEffects[m_nextHitEffect] = effect;
    m_nextHitEffect = (m_nextHitEffect + 1) % kHitEffects;
    if (KAUD::Emitter* emitter = m_emitter.Get()) {
        emitter->SetPosition(at);
        emitter->PlayEvent("sfx_turret/sfx_turret_flak_ricochet", 1.0f, false);
    }
    Line(device, KelvoGFX::Color(1.0f, 0.0f, 0.0f, 1.0f), aim, at);
    Line(device, KelvoGFX::Color(0.0f, 1.0f, 0.0f, 1.0f), at, at + ricochet * 10.0f);
    Line(device, KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f), at, at + normal * 10.0f);
}

// An empty path returns the arm itself. A missing model, root or node gives null, which the
// callers test for.
KelvoGFX::iNode* Turret::ArmNode(const char* path) const {
    KENG::Model* model = GetModel().Get();
    KelvoGFX::iNode* root = model ? model->m_node : nullptr;
    if (!root) return nullptr;
    KelvoGFX::iNode* arm = root->FindNode("compartment/arm", false);
    return arm && *path ? arm->FindNode(path, false) : arm;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Turret>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<VRN::AIAgent>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Turret, "Turret")
