/*
 * Draws what surrounds the ship's hull: four moving wings, the exhaust trails, the shield and the
 * EMP effect. Initialize creates the scene nodes and particle systems, Update poses them from the
 * state of the ship, its movement and its energy, and Shutdown hands them back to the device.
 * Particle effects are switched by state on each Update, not by events; the one value set from
 * outside Update is m_shieldTimer, written by OnDamaged and by ShipAudio. Wing slots may be null.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipeffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "delegate.h"
#include "device/idevice.h"
#include "matrix4.h"
#include "rigidbody.h"
#include "scene/inode.h"
#include "scene/iparticlesystem.h"

#include "components/agent.h"
#include "components/body.h"
#include "components/destructible.h"
#include "components/model.h"
#include "components/ship.h"
#include "components/shipenergy.h"
#include "components/shipmovement.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/effects.h"
#include "other/shipparts.h"
#include "systems/graphics.h"

namespace VRN {

namespace {

constexpr int kWingLayer = 2;
// 7 sets the three lowest layer bits, among them the bit of kWingLayer.
constexpr int kHullVisibleMask = 7;
constexpr float kShieldSeconds = 0.2f;

KMAT::Matrix4 Translation(const KMAT::Vector3& t) { return KMAT::Matrix4::Translation(t.x, t.y, t.z); }

// Rx(pitch) . Ry(bank): the hull's display tilt.
KMAT::Matrix4 HullTilt(const ShipMovement& movement) {
    return KMAT::Matrix4::RotationX(movement.m_pitchAngle) * KMAT::Matrix4::RotationY(movement.m_bankAngle);
}

// Eases factor toward target by t.
void Approach(float& factor, float target, float t) { factor += (target - factor) * t; }

}  // namespace

// After Shutdown the slots are already null and this deletes nothing. The wings' scene nodes are
// given back in DestroyAll, which needs the device.
ShipEffects::~ShipEffects() {
    for (Wing*& wing : m_wings) {
        delete wing;
        wing = nullptr;
    }
}

KUTL::MetaType* ShipEffects::GetMeta() const { return KUTL::MetaOf<ShipEffects>(); }

void ShipEffects::Initialize() {
    m_device = KENG::Graphics::DeviceOf(*this);
    const KENG::Agent* agent = GetAgent().Get();
    const int player = agent ? agent->GetControllerNumber() : -1;
    // Anything outside 0 to 3, including the -1 for no agent, counts as no player. That also keeps
    // a negative count out of the shifts below.
    const bool isPlayer = player >= 0 && player <= 3;

    m_trailSelf = effects::CreateNamed(m_device, "Vavazezi_TrailSelf");
    m_trailBoostLeft = effects::CreateNamed(m_device, "Vavazezi_TrailSelfBoosting");
    m_trailBoostRight = effects::CreateNamed(m_device, "Vavazezi_TrailSelfBoosting");
    m_trailLowEnergy = effects::CreateNamed(m_device, "Vavazezi_TrailSelfLowEnergy");
    // Each player has one layer bit: 4, 8, 16 or 32 for players 0 to 3. Together they make the 60
    // used for the other trail, where player 1 gets 1 | (60 & ~8) = 53.
    if (isPlayer)
        for (KelvoGFX::iParticleSystem* own : {m_trailSelf, m_trailBoostLeft, m_trailBoostRight, m_trailLowEnergy})
            effects::SetMask(own, 4 << player);

    m_trailOther = effects::CreateNamed(m_device, "Vavazezi_TrailOther");
    effects::Start(m_trailOther);
    // The world layer and every other player's camera.
    if (isPlayer) effects::SetMask(m_trailOther, 1 | (60 & ~(4 << player)));

    m_rockImpact = effects::CreateNamed(m_device, "Vavazezi_RockImpact");
    m_shield = effects::CreateNamed(m_device, "Vavazezi_Shield");
    m_empHit = effects::CreateNamed(m_device, "Vavazezi_EMPHit");

    for (int i = 0; i < 4; ++i) {
        delete m_wings[i];
        m_wings[i] = nullptr;
        KelvoGFX::iNode* node =
            m_device ? m_device->CreateModelNode("Models\\m_ship_vavazezi_00_wing" + std::to_string(i) + ".kmb")
                     : nullptr;
        // Without a device or a model the slot stays null, so every loop that uses a wing has to
        // test for it.
        if (!node) continue;
        node->SetLayerMask(kWingLayer, true);
        Wing* wing = new Wing();
        wing->m_node = node;
        wing->m_device = m_device;
        wing->m_transform = GetTransform();
        // Ties the wing to its entries in the roll, pitch, yaw and offset arrays, which UpdateWing
        // reads by this index.
        wing->m_index = i;
        m_wings[i] = wing;
    }

    // Bound through a KelvoPointer to this component instead of a raw pointer. The Destructible
    // must already be on the entity: if it is added later, this connection is not made.
    if (KENG::Destructible* destructible = GetComponent<KENG::Destructible>().Get())
        destructible->m_damageSignal.Connect(
            KUTL::MakeDelegate(KUTL::KelvoPointer<ShipEffects>(m_self), &ShipEffects::OnDamaged));

    const KENG::Transform* transform = GetTransform().Get();
    // Starting from the present position makes the first movement measured by UpdateOtherTrail a
    // real one and not a jump from the origin.
    m_lastPosition = transform ? transform->GetTranslation() : KMAT::Vector3(0.0f, 0.0f, 0.0f);

    // Wings 0 and 1 sit on the +X side, 2 and 3 on the -X side. The second pair mirrors the first,
    // so roll, yaw and the x offset change sign while pitch is the same for all four.
    const float roll[4] = {0.3f, 0.5f, -0.3f, -0.5f};
    const float yaw[4] = {0.2f, 0.3f, -0.2f, -0.3f};
    const KMAT::Vector3 offsets[4] = {KMAT::Vector3(1.2f, -1.5f, 0.5f), KMAT::Vector3(1.0f, 0.5f, 0.7f),
                                      KMAT::Vector3(-1.2f, -1.5f, 0.5f), KMAT::Vector3(-1.0f, 0.5f, 0.7f)};
    for (int i = 0; i < 4; ++i) {
        m_wingRoll[i] = roll[i];
        m_wingPitch[i] = -0.1f;
        m_wingYaw[i] = yaw[i];
        m_wingOffset[i] = offsets[i];
    }
}

void ShipEffects::Update(float dt) {
    const KENG::Transform* transform = GetTransform().Get();
    if (!transform) return;
    const KMAT::Vector3 position = transform->GetTranslation();
    if (m_device) m_device->SetReflectionPosition(position.x, position.y, position.z, 1.0f);

    // With no time passed the wing factors could not move, so the wings keep their last pose.
    if (dt != 0.0f)
        for (Wing* wing : m_wings)
            if (wing) UpdateWing(*wing, dt);
    UpdateOwnTrails(dt);
    UpdateOtherTrail();
    UpdateSparksAndShield(dt);
    // Must follow UpdateOtherTrail, which takes its direction from the previous position. Stored
    // earlier, the movement would be zero and the trail would never be placed.
    m_lastPosition = position;
    UpdateVisibility();
}

// Each wing has fixed base angles, and the flight state only picks factors that scale them. The
// factors ease toward their targets, so a change of state swings the wings over instead of
// snapping them.
void ShipEffects::UpdateWing(Wing& wing, float dt) {
    const ShipMovement* movement = GetComponent<ShipMovement>().Get();
    const KENG::Transform* transform = wing.m_transform.Get();
    if (!movement || !transform || !wing.m_node) return;
    const KENG::Body* body = GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;

    float rate = 5.0f, roll = 1.0f, pitch = 1.0f, yaw = 0.0f;
    // The first matching state wins: a jump hides being airborne, which hides boosting, which
    // hides drifting. A ship that boosts in the air therefore takes the airborne pose.
    if (movement->m_isJumping) {
        rate = 0.5f, roll = 2.0f, pitch = 1.0f, yaw = 3.0f;
    } else if (movement->m_timeSinceGrounded > movement->m_airborneThreshold) {
        rate = 1.0f, roll = 1.0f, pitch = 5.0f, yaw = 2.0f;
    } else if (movement->m_isBoosting) {
        rate = 5.0f, roll = 1.0f, pitch = 1.0f, yaw = 0.0f;
    } else if (movement->m_isDrifting) {
        rate = 8.0f, roll = 4.0f, pitch = 1.0f, yaw = 4.0f;
    } else {
        const float cap = rigid ? rigid->m_maxLinearSpeed : 0.0f;
        // In plain flight the yaw factor falls with speed: 50 out of a top speed of 200 gives
        // 0.75, and full speed gives 0. Without a body the cap is 0, so rigid is not dereferenced
        // and the factor is 1.
        yaw = 1.0f - (cap > 0.0f ? rigid->m_velocity.Length() / cap : 0.0f);
    }
    // Clamped so that a long frame lands on the target and doesn't overshoot. Drifting with dt
    // 0.025 gives t = 8 * 0.025 = 0.2, which takes a roll factor of 1 to 1 + (4 - 1) * 0.2 = 1.6.
    const float t = std::clamp(rate * dt, 0.0f, 1.0f);
    Approach(wing.m_rollFactor, roll, t);
    Approach(wing.m_pitchFactor, pitch, t);
    Approach(wing.m_yawFactor, yaw, t);

    const int i = wing.m_index;
    const KMAT::Matrix4 flip = AxesMatrix(KMAT::Vector3(0.0f, -1.0f, 0.0f), KMAT::Vector3(0.0f, 0.0f, 1.0f));
    // Reads from the ship inward: ship matrix, hull tilt, spin, wing offset, then the wing's own
    // angles. The offset stands left of those angles so that a wing turns about its own mounting
    // point and not about the ship's centre.
    wing.m_node->SetTransform(transform->GetMatrix() * HullTilt(*movement) *
                              KMAT::Matrix4::RotationY(movement->m_spinAngle) * Translation(m_wingOffset[i]) *
                              KMAT::Matrix4::RotationZ(m_wingYaw[i] * wing.m_yawFactor) *
                              KMAT::Matrix4::RotationX(m_wingPitch[i] * wing.m_pitchFactor) *
                              KMAT::Matrix4::RotationY(m_wingRoll[i] * wing.m_rollFactor) * flip);
}

void ShipEffects::UpdateOwnTrails(float dt) {
    const Ship* ship = GetComponent<Ship>().Get();
    const ShipMovement* movement = GetComponent<ShipMovement>().Get();
    const ShipEnergy* energy = GetComponent<ShipEnergy>().Get();
    const KENG::Transform* transform = GetTransform().Get();
    if (!ship || !movement || !transform) return;
    // A disabled ship shows none of its own trails. Returning here also freezes m_trailOffset,
    // which resumes from the same value later.
    if (ship->m_isDisabled) {
        for (KelvoGFX::iParticleSystem* own : {m_trailSelf, m_trailBoostLeft, m_trailBoostRight, m_trailLowEnergy})
            effects::Stop(own);
        return;
    }

    const float thrust = ship->m_thrust;
    const float target = -8.0f * thrust;
    // The trail slides back slowly and returns four times as fast. With dt 0.025 and full thrust
    // it goes from 0 to -0.2 on the way to -8; with thrust cut to 0 it goes from -8 to -7.2.
    const float blend = m_trailOffset <= target ? 4.0f * dt : dt;
    m_trailOffset += (target - m_trailOffset) * std::clamp(blend, 0.0f, 1.0f);

    const KMAT::Matrix4 tilt = transform->GetMatrix() * HullTilt(*movement);
    effects::Place(m_trailSelf, tilt * KMAT::Matrix4::Translation(0.0f, m_trailOffset, 0.0f));
    effects::Place(m_trailLowEnergy, tilt * KMAT::Matrix4::Translation(0.0f, m_trailOffset, 0.0f));
    // The boost trails sit at fixed points to the left and right and ignore m_trailOffset.
    effects::Place(m_trailBoostLeft, tilt * KMAT::Matrix4::Translation(-1.2f, -6.0f, 0.0f));
    effects::Place(m_trailBoostRight, tilt * KMAT::Matrix4::Translation(1.2f, -6.0f, 0.0f));

    const bool boosting = movement->m_isBoosting;
    // The low energy trail replaces the other three only while boosting; low energy without a
    // boost keeps the normal trail. A ship without ShipEnergy takes the normal branch.
    if (energy && energy->m_lowEnergyFraction > energy->Fraction() && boosting) {
        effects::Stop(m_trailSelf);
        effects::Stop(m_trailBoostLeft);
        effects::Stop(m_trailBoostRight);
        effects::Start(m_trailLowEnergy);
    } else {
        effects::Start(m_trailSelf);
        if (boosting) {
            effects::Start(m_trailBoostLeft);
            effects::Start(m_trailBoostRight);
        } else {
            effects::Stop(m_trailBoostLeft);
            effects::Stop(m_trailBoostRight);
        }
        effects::Stop(m_trailLowEnergy);
    }
}

void ShipEffects::UpdateOtherTrail() {
    const Ship* ship = GetComponent<Ship>().Get();
    const KENG::Transform* transform = GetTransform().Get();
    if (!transform) return;
    if (ship && ship->m_isDisabled) {
        effects::Stop(m_trailOther);
        return;
    }
    effects::Start(m_trailOther);
    const KMAT::Vector3 position = transform->GetTranslation();
    // Points from the new position to the old one: a move of 2 along +Y gives (0, -2, 0),
    // normalised to (0, -1, 0).
    KMAT::Vector3 back = m_lastPosition - position;
    // Moves of 0.01 units or less have no dependable direction, so the trail keeps its last
    // placement.
    if (back.LengthSquared() <= 1e-4f) return;
    back.Normalize();
    const KMAT::Vector3 up(0.0f, 0.0f, 1.0f);
    // A move within about 0.8 degrees of vertical is skipped too, because back and up would be
    // nearly parallel and could not span a set of axes.
    if (std::fabs(back.Dot(up)) >= 0.9999f) return;
    effects::Place(m_trailOther, Translation(position) * AxesMatrix(back, up));
}

void ShipEffects::UpdateSparksAndShield(float dt) {
    const Ship* ship = GetComponent<Ship>().Get();
    const ShipMovement* movement = GetComponent<ShipMovement>().Get();
    const KENG::Transform* transform = GetTransform().Get();
    if (movement && transform) {
        // Bank and spin turn about the same axis, so adding the angles gives the same rotation as
        // the two separate matrices used for the wings.
        const KMAT::Matrix4 place = transform->GetMatrix() * KMAT::Matrix4::RotationX(movement->m_pitchAngle) *
                                    KMAT::Matrix4::RotationY(movement->m_bankAngle + movement->m_spinAngle);
        effects::Place(m_shield, place);
        effects::Place(m_empHit, place);
    }
    if (ship && ship->m_isDisabled)
        effects::Start(m_empHit);
    else
        effects::Stop(m_empHit);
    // Counts down from the 0.2 seconds that a hit sets. Resting at 0 keeps it from running ever
    // further below zero between hits.
    m_shieldTimer -= dt;
    if (m_shieldTimer > 0.0f) {
        effects::Start(m_shield);
    } else {
        effects::Stop(m_shield);
        m_shieldTimer = 0.0f;
    }
}

void ShipEffects::UpdateVisibility() {
    const KENG::Graphics* graphics = GetSystem<KENG::Graphics>().Get();
    // Without a graphics system the ship counts as shown.
    const bool show = !graphics || graphics->m_showShip;
    if (KENG::Model* model = GetModel().Get(); model && model->m_node)
        model->m_node->SetLayerMask(show ? kHullVisibleMask : 0, true);
    const int mask = show ? kWingLayer : 0;
    for (KelvoGFX::iParticleSystem* own : {m_trailSelf, m_trailBoostLeft, m_trailBoostRight}) effects::SetMask(own, mask);
    for (Wing* wing : m_wings)
        if (wing && wing->m_node) wing->m_node->SetLayerMask(mask, true);
}

void ShipEffects::Shutdown() { DestroyAll(); }

void ShipEffects::DestroyAll() {
    for (KelvoGFX::iParticleSystem** system : {&m_trailSelf, &m_trailBoostLeft, &m_trailBoostRight, &m_trailLowEnergy,
                                               &m_trailOther, &m_rockImpact, &m_shield, &m_empHit})
        effects::Destroy(m_device, *system);
    for (Wing*& wing : m_wings) {
        if (!wing) continue;
        // The node pointer lives in the Wing, so the node has to go before the Wing is deleted.
        if (wing->m_device && wing->m_node) wing->m_device->DestroyNode(wing->m_node);
        delete wing;
        wing = nullptr;
    }
}

void ShipEffects::OnCollisionEnter(const KENG::CollisionInfo& info) { (void)info; }

void ShipEffects::OnDamaged(KUTL::KelvoPointer<KENG::Destructible> destructible,
                            KUTL::KelvoPointer<KENG::Controller> by, float amount) {
    (void)destructible;
    (void)by;
    (void)amount;
    // Damage of any amount restarts the 0.2 seconds; repeated hits don't add up.
    m_shieldTimer = kShieldSeconds;
}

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
