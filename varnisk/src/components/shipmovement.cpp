/*
 * Keeps a ship hovering on four downward spring rays and turns its agent's input into forces,
 * velocities, hull animation and controller rumble. Start caches the components, gravity and the
 * normal speed cap that the rest relies on. Each Update casts the rays first, because steering,
 * boost, damping and drive read the contacts, ground normal and airborne time they yield. Player
 * control follows only for an enabled ship of control kind 0 while the game mode is not frozen.
 * Flight debugging replaces drive and grip with directly set velocities.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/shipmovement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mathconstants.h"
#include "matrix4.h"
#include "rigidbody.h"
#include "scene/inode.h"

#include "components/follow.h"
#include "components/model.h"
#include "components/ship.h"
#include "components/shipaudio.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "game/gamelookup.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/shipfeedback.h"
#include "systems/graphics.h"
#include "systems/physics.h"

namespace VRN {

namespace {

constexpr int kRayLayer = 1;
constexpr int kKeyQ = 0x51;
constexpr int kKeyE = 0x45;
constexpr uint16_t kLeftShoulder = 0x0100;
constexpr uint16_t kRightShoulder = 0x0200;
const KMAT::Vector3 kUp(0.0f, 0.0f, 1.0f);

// Used after velocities or accumulators are written directly on the rigid body rather than through
// m_body. The motion value is raised together with the flag so that the two agree.
void Wake(KPHY::RigidBody& rigid) {
    rigid.m_awake = true;
    rigid.m_motion = KPHY::RigidBody::WAKE_MOTION;
}

// unit(v), or zero for a zero vector.
KMAT::Vector3 Unit(KMAT::Vector3 v) {
    if (v.LengthSquared() > 0.0f) v.Normalize();
    return v;
}

}  // namespace

KUTL::MetaType* ShipMovement::GetMeta() const { return KUTL::MetaOf<ShipMovement>(); }

// Sets defaults only. Gravity and the normal speed cap are not among them, because Start reads
// both from the rigid body.
void ShipMovement::Initialize() {
    m_forwardForce = 500.0f;
    m_boostForce = 1000.0f;
    m_brakeForce = -1000.0f;
    m_driftingFrictionFactorFront = 0.5f;
    m_driftingFrictionFactorRear = 0.3f;
    m_turnTorque = 8.0f;
    m_airPitchRate = 4.0f;
    m_isGrounded = false;
    m_airTurnFactor = 1.0f;
    m_groundNormal = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    m_spinTimer = 0.0f;
    m_spinDuration = 1.5f;
    m_spinAngle = 0.0f;
    m_isJumping = false;
    m_selfRightAngle = 60.0f;
    m_isDrifting = false;
    m_isBoosting = false;
    m_boostSpeedCap = 600.0f;
    m_timeSinceGrounded = 0.0f;
    m_airborneThreshold = 0.5f;
    m_bankAngle = 0.0f;
    m_pitchAngle = 0.0f;
    m_maxAirPitch = 30.0f;
    m_lastForwardSpeed = 0.0f;
    m_boostRumble = 0;
    m_boostRumbleStart = 20000;
    m_impactRumble = 65535;
    m_impactRumbleTime = 0.3f;
    m_impactShakeStrength = 3.0f;
    m_impactShakeFrequency = 50.0f;
    // With these defaults an undamped spring at zero length gives (5 - 0 - 0) * 200 = 1000,
    // exactly the force limit. Changing the constant or the range without the limit makes the
    // spring saturate earlier or never reach it.
    m_maxSpringForce = 1000.0f;
    m_springConstant = 200.0f;
    m_springDampingCompression = 10.0f;
    m_springDampingRelaxation = 10.0f;
    m_springMin = 0.0f;
    m_springMax = 5.0f;
    m_frictionSideRollCoef = 0.0f;
    m_frictionFrontRollCoef = 0.0f;

    // Local +Y is forward, so the first two mounts are the front pair. The m_isFront assignment
    // below depends on that order.
    const KMAT::Vector3 mounts[4] = {{-3.0f, 3.0f, -3.0f}, {3.0f, 3.0f, -3.0f}, {-3.0f, -3.0f, -3.0f}, {3.0f, -3.0f, -3.0f}};
    for (int i = 0; i < 4; ++i) {
        m_hoverPoints[i].m_localPosition = mounts[i];
        m_hoverPoints[i].m_isFront = i < 2 ? 1 : 0;
    }
}

// Every lookup tolerates a missing component, so the other methods test the cached pointers before
// using them. Without a rigid body, gravity and the normal speed cap keep the values they had.
void ShipMovement::Start(float dt) {
    (void)dt;
    m_ship = GetComponent<Ship>();
    m_transform = GetTransform();
    m_input = GetSystem<KENG::Input>();
    m_agent = GetComponent<KENG::Agent>();
    m_controller = m_agent.Get() ? m_agent->GetController() : KUTL::KelvoPointer<KENG::Controller>();
    m_camera = m_controller.Get() ? m_controller->GetCamera() : KUTL::KelvoPointer<KENG::Camera>();
    m_follow = FollowOf(m_controller.Get());
    m_body = GetBody();
    if (KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr) {
        // Must be read before the first UpdateHoverPoints, which overwrites the body's
        // acceleration on each run.
        m_gravity = rigid->m_acceleration;
        m_initialSpeedCap = rigid->m_maxLinearSpeed;
    }
}

void ShipMovement::Update(float dt) {
    // No time passes, so nothing is simulated. The motors are still silenced, because boost rumble
    // is sent with an unlimited duration and would otherwise go on through the pause.
    if (dt == 0.0f) {
        MotorsOff();
        return;
    }
    const int kind = m_ship.Get() ? m_ship->m_controlKind : 0;
    // Comes first: it refreshes m_isGrounded, m_groundNormal and m_timeSinceGrounded for
    // everything below.
    UpdateHoverPoints(dt);
    SelfRight();
    UpdateHullVisuals(dt);

    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    const bool disabled = m_ship.Get() && m_ship->m_isDisabled;
    if (kind == 0 && rigid) {
        // The airborne test is made first, so a disabled ship gets 0.3 only while it is grounded.
        // For the first half second after leaving the ground every ship of this kind still uses
        // 0.8, which keeps small hops from changing its handling.
        float damping = 0.8f;
        if (m_timeSinceGrounded > m_airborneThreshold)
            damping = 0.999f;
        else if (disabled && m_isGrounded)
            damping = 0.3f;
        rigid->m_linearDamping = KMAT::Vector3(damping, damping, damping);
    }

    KUTL::KelvoPointer<KENG::GameMode> mode = GetGameModeOf(*this);
    const bool frozen = mode.Get() && (mode->m_waitingToStart || mode->m_gameEnded);
    if (!disabled && !frozen && kind == 0) {
        UpdateSteering(dt);
        UpdateBoost(dt);
        if (IsFlyMode())
            UpdateFlyMode();
        else
            UpdateDriveAndGrip(dt);
        UpdateSpin(dt);
        // Runs after the grip step, so the drift state it sets changes tyre-like friction from the
        // next Update onwards.
        UpdateBrake();
    }

    if (rigid) {
        // The hover springs have already added forces in this Update. Clearing the accumulators
        // along with the velocities keeps that force from being released when the body is enabled
        // again.
        if (frozen) {
            rigid->m_enabled = false;
            rigid->m_velocity = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            rigid->m_angularVelocity = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            rigid->m_forceAccumulator = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            rigid->m_torqueAccumulator = KMAT::Vector3(0.0f, 0.0f, 0.0f);
        } else {
            // Set on every unfrozen Update, so disabling the body from elsewhere lasts only until
            // this line runs again.
            rigid->m_enabled = true;
        }
    }

    // Control kind 2 skips UpdateBoost, which would normally end a boost and its rumble, so both
    // are ended here.
    if (kind == 2) {
        m_isBoosting = false;
        MotorsOff();
    }
}

void ShipMovement::Shutdown() { MotorsOff(); }

// Gives shake and rumble for hits against level bodies only, scaled by closing speed over the
// normal cap. At half the cap the defaults give shake strength 1.5, frequency 25 and motor value
// 32767. A cap of zero or less means no feedback, which also avoids the division.
void ShipMovement::OnCollisionEnter(const KENG::CollisionInfo& info) {
    KENG::Body* other = info.m_other.Get();
    KPHY::RigidBody* otherRigid = other ? other->GetRigidBody() : nullptr;
    if (!otherRigid || otherRigid->m_kind != KPHY::RigidBody::KIND_LEVEL) return;
    if (m_initialSpeedCap <= 0.0f) return;
    const float c = info.m_closingSpeed / m_initialSpeedCap;
    if (Follow* follow = m_follow.Get()) RaiseShake(*follow, c * m_impactShakeStrength, c * m_impactShakeFrequency);
    KENG::Input* input = m_input.Get();
    if (!input || !m_controller.Get()) return;
    // A hit above the speed cap rumbles at full strength rather than wrapping.
    const float speed = std::clamp(c * static_cast<float>(m_impactRumble), 0.0f, 65535.0f);
    const int motor = static_cast<int>(static_cast<uint16_t>(speed));
    input->SetLeftMotor(m_controller->m_number, motor, m_impactRumbleTime);
    input->SetRightMotor(m_controller->m_number, motor, m_impactRumbleTime);
}

// Replaces the current velocity instead of adding to it. A horizontal unit direction plus the up
// vector launches at 45 degrees, and with factor 1 the speed is the boost cap of 600. A direction
// that exactly cancels the up vector leaves a zero velocity.
void ShipMovement::Jump(const KMAT::Vector3& direction, float factor) {
    KUTL::KelvoPointer<ShipAudio> audio = GetComponent<ShipAudio>();
    if (!m_isJumping && audio.Get()) audio->PlayJump();
    m_isBoosting = false;
    m_isJumping = true;
    if (KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr) {
        // Raised so the launch speed fits under the body's limit for factors up to 1. UpdateBoost
        // later eases the limit back down.
        rigid->m_maxLinearSpeed = m_boostSpeedCap;
        rigid->m_velocity = Unit(direction + kUp) * (m_boostSpeedCap * factor);
        Wake(*rigid);
    }
    // A disabled ship is thrown without the spin animation.
    if (!(m_ship.Get() && m_ship->m_isDisabled)) m_spinTimer = m_spinDuration;
    if (audio.Get()) audio->PlayJump();
}

// Treats each mount as a damped spring along a ray cast down the ship's own axis, then derives the
// ground state and the direction of gravity from the hits. Without a body or transform it returns
// early and the previous ground state stays.
void ShipMovement::UpdateHoverPoints(float dt) {
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!rigid || !transform) return;
    const KMAT::Vector3 up = transform->GetRotation().Rotate(kUp);
    const KMAT::Vector3 dir = -up;
    const KMAT::Matrix4& world = rigid->m_transform;
    m_groundNormal = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>();
    const bool disabled = m_ship.Get() && m_ship->m_isDisabled;

    for (HoverPoint& point : m_hoverPoints) {
        point.m_rayDirection = dir;
        point.m_rayOrigin = world.TransformPoint(point.m_localPosition);
        KENG::RaycastResult hit;
        // While physics is paused no ray is cast, so each point counts as a miss and the ship as
        // airborne.
        const bool found = physics.Get() && !physics->m_paused &&
                           physics->RayCast(&hit, point.m_rayOrigin, dir, m_springMax, kRayLayer);
        if (!found) {
            // A miss resets the spring but leaves the old hit point and normal in place, so
            // readers must check m_hasContact first.
            point.m_springLength = m_springMax;
            point.m_hitBody = KUTL::KelvoPointer<KENG::Body>();
            point.m_hasContact = false;
            point.m_springForce = 0.0f;
            continue;
        }
        point.m_hitPoint = hit.point;
        point.m_hitNormal = hit.normal;
        point.m_springLength = std::clamp(hit.distance, m_springMin, m_springMax);
        point.m_hitBody = hit.body;
        point.m_hasContact = true;

        const KMAT::Vector3 r = point.m_hitPoint - rigid->m_position;
        // Velocity of the hull at the contact: linear velocity plus the part that rotation adds at
        // offset r.
        point.m_pointVelocity = rigid->m_velocity + rigid->m_angularVelocity.Cross(r);
        const KPHY::RigidBody* ground = hit.body.Get() ? hit.body->GetRigidBody() : nullptr;
        // On a movable body the ground's own velocity at the same point is subtracted, so damping
        // and grip work on relative motion. A zero inverse mass marks an immovable body, which
        // needs no correction.
        if (ground && ground->m_inverseMass > 0.0f)
            point.m_pointVelocity -= ground->m_velocity + ground->m_angularVelocity.Cross(point.m_hitPoint - ground->m_position);
        m_groundNormal += point.m_hitNormal;

        // A ray of length 3 with the defaults gives (5 - 0 - 3) * 200 = 400, and a ray at full
        // length gives 0.
        float force = (m_springMax - m_springMin - point.m_springLength) * m_springConstant;
        point.m_springForce = force;
        const float c = point.m_hitNormal.Dot(up);
        // The surface is edge-on to the ship or faces away from it. Skipping avoids dividing by a
        // cosine near zero; the undamped value stays stored but is not applied.
        if (c < 1e-6f) continue;
        // Speed along the surface normal, rescaled to the ship's up axis: negative when closing
        // in, positive when moving apart. With damping of 10, a force of 400 becomes 500 when
        // closing at 10 and 300 when separating at 10.
        const float s = point.m_hitNormal.Dot(point.m_pointVelocity) / c;
        force -= s * (s < 0.0f ? m_springDampingRelaxation : m_springDampingCompression);
        // The lower limit is negative on purpose of the formula: strong separation can make the
        // spring pull the ship back towards the surface.
        force = std::clamp(force, -m_maxSpringForce, m_maxSpringForce);
        point.m_springForce = force;
        // Applied at the contact, not at the centre, so a corner that is pressed lower gets more
        // lift and the hull levels itself. A disabled ship still measures its contacts, and so its
        // ground state, but gets no lift.
        if (!disabled) m_body->AddForceAtPoint(up * force, point.m_hitPoint);
    }

    // The summed normal must lie within 45 degrees of world up, so a ship over a steeper wall
    // counts as airborne even with contacts. The length test keeps a zero sum out of the angle
    // calculation.
    if (m_groundNormal.LengthSquared() > 1e-6f && m_groundNormal.AngleTo(kUp) < 45.0f) {
        m_groundNormal.Normalize();
        m_isGrounded = true;
    } else {
        m_isGrounded = false;
    }

    // On the ground gravity acts along the ground normal. With gravity z of -10 the ship is
    // pressed into a slope at 10 with no downhill part, so it does not slide. In the air the
    // original vector is used, and in fly mode none.
    if (IsFlyMode())
        rigid->m_acceleration = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    else if (!m_isGrounded)
        rigid->m_acceleration = m_gravity;
    else
        rigid->m_acceleration = m_groundNormal * m_gravity.z;

    if (m_isGrounded)
        m_timeSinceGrounded = 0.0f;
    else
        m_timeSinceGrounded += dt;
}

// Beyond the tilt limit of 60 degrees the angular velocity is overwritten with 2 radians per
// second about the axis that turns the ship's up towards world up. From a 90 degree tilt it takes
// about 0.26 seconds to come back under the limit, after which the springs and steering take over.
void ShipMovement::SelfRight() {
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!rigid || !transform) return;
    const KMAT::Vector3 up = transform->GetRotation().Rotate(kUp);
    if (up.AngleTo(kUp) <= m_selfRightAngle) return;
    KMAT::Vector3 axis = up.Cross(kUp);
    // Exactly upside down the axis vanishes: roll back about the right axis.
    if (axis.LengthSquared() <= 0.0f) axis = transform->GetRotation().Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f));
    rigid->m_angularVelocity = Unit(axis) * 2.0f;
    Wake(*rigid);
}

// Animates the hull node alone: bank and pitch never reach the rigid body, so they do not affect
// handling.
void ShipMovement::UpdateHullVisuals(float dt) {
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!rigid || !transform) return;
    const KMAT::Vector3 v = rigid->m_velocity;
    const float speed = v.Length();
    const float cap = rigid->m_maxLinearSpeed;
    // Scales the bank from half at standstill to full at half the speed cap and above. Full
    // steering therefore leans about 26 degrees when still and about 51 degrees at speed.
    const float f = cap > 0.0f ? std::clamp(speed / cap + 0.5f, 0.0f, 1.0f) : 1.0f;
    // Fraction of the remaining gap closed in this Update. The clamp stops a long frame from
    // overshooting the target angle.
    const float h = std::clamp(2.0f * dt, 0.0f, 1.0f);
    const float steer = m_agent.Get() ? m_agent->m_steer : 0.0f;
    m_bankAngle += (-(KMAT::PI / 3.5f) * steer * f - m_bankAngle) * h;

    const KMAT::Vector3 forward = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    const float a = forward.Dot(v);
    // Pitch follows the change in forward speed since the last Update. A gain of 5 gives 0.5,
    // hence a target of 22.5 degrees. A disabled ship doubles that to 45, which is then limited to
    // 30.
    const float t = std::clamp((a - m_lastForwardSpeed) / 10.0f, -1.0f, 1.0f);
    float w = 1.0f;
    if (m_ship.Get() && m_ship->m_isDisabled)
        w = 2.0f;
    else if (speed < 10.0f || (m_isBoosting && speed > 400.0f && a > 0.0f && !m_isDrifting) ||
             (speed > 200.0f && a > 0.0f && !m_isDrifting))
        w = 0.0f;
    m_pitchAngle += (std::clamp(KMAT::QUARTER_PI * w * t, -KMAT::PI / 6.0f, KMAT::PI / 6.0f) - m_pitchAngle) * h;
    m_lastForwardSpeed = a;

    KENG::Model* model = GetModel().Get();
    KelvoGFX::iNode* node = model ? model->m_node : nullptr;
    KelvoGFX::iNode* hull = node ? node->FindNode("hull", false) : nullptr;
    // The spin angle joins the bank here, so a jump roll is added to the current lean. A model
    // without this node still has its angles updated above.
    if (hull)
        hull->SetTransform(KMAT::Matrix4::RotationX(m_pitchAngle + KMAT::HALF_PI) *
                           KMAT::Matrix4::RotationZ(-(m_bankAngle + m_spinAngle)));
}

// Adds yaw about the ground normal, or about world up in the air, and lets the agent pitch the
// nose while airborne or in fly mode.
void ShipMovement::UpdateSteering(float dt) {
    KENG::Agent* agent = m_agent.Get();
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!agent || !rigid || !transform) return;
    const bool fly = IsFlyMode();
    const KMAT::Quaternion& rotation = transform->GetRotation();
    const KMAT::Vector3 forward = rotation.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    float steer = agent->m_steer * m_turnTorque;
    const KMAT::Vector3 axis = (m_isGrounded || fly) ? m_groundNormal : kUp * m_airTurnFactor;
    const KMAT::Vector3& v = rigid->m_velocity;
    // Steering flips only once the ship really moves backwards in the horizontal plane. With
    // reverse thrust held while it still rolls forward, the direction stays normal.
    if (agent->m_thrust < 0.0f && v.x * forward.x + v.y * forward.y < 0.0f) steer = -steer;
    m_body->AddAngularVelocity(axis * (steer * dt));

    if (m_isGrounded && !fly) return;
    const float pitch = agent->m_vertical;
    // Angle of the nose above the horizon. The clamp keeps rounding from pushing the dot product
    // past 1, where asin gives not-a-number.
    const float nose = std::asin(std::clamp(forward.Dot(kUp), -1.0f, 1.0f));
    const float limit = KMAT::PI * m_maxAirPitch / 180.0f;
    // Blocks only input that would push the nose further past the limit. At 35 degrees up, a
    // downward input still works.
    if ((pitch >= 0.0f && nose > limit) || (pitch < 0.0f && nose < -limit)) return;
    const KMAT::Vector3 right = rotation.Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f));
    m_body->AddAngularVelocity(right * (pitch * m_airPitchRate * dt));
}

// Starts and ends boosting, lets the raised speed cap sink back and keeps the boost rumble going.
void ShipMovement::UpdateBoost(float dt) {
    KENG::Agent* agent = m_agent.Get();
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    if (!agent || !rigid) return;
    const bool fly = IsFlyMode();
    // Starting needs ground contact now, while the end test below waits for the airborne
    // threshold, so a boost survives a short hop.
    if (!m_isBoosting && (m_isGrounded || fly) && agent->m_boost && agent->m_thrust > 0.8f && agent->m_brake < 1e-6f) {
        rigid->m_maxLinearSpeed = m_boostSpeedCap;
        m_boostRumble = m_boostRumbleStart;
        m_isBoosting = true;
    }
    if (m_isBoosting && (!agent->m_boost || agent->m_thrust < 0.8f || agent->m_brake > 1e-6f ||
                         (m_timeSinceGrounded > m_airborneThreshold && !fly))) {
        m_boostRumble = 0;
        m_isBoosting = false;
    }
    // Sinks gradually rather than at once, so the ship is not cut to normal speed in one step.
    // With a normal cap of 400, an Update of 0.1 seconds takes 600 to 580. This also undoes the
    // cap raised by Jump.
    if (!m_isBoosting && rigid->m_maxLinearSpeed > m_initialSpeedCap)
        rigid->m_maxLinearSpeed += (m_initialSpeedCap - rigid->m_maxLinearSpeed) * std::clamp(dt, 0.0f, 1.0f);

    KENG::Input* input = m_input.Get();
    const int pad = m_controller.Get() ? m_controller->m_number : -1;
    // The number indexes the per-pad arrays below, so it has to be valid here.
    if (!input || !IsPadNumber(pad)) return;
    if (m_isBoosting && m_boostRumble != 0) {
        // Fades by 50 per Update, so the start value of 20000 lasts 400 Updates whatever their
        // length. Values of 50 or less go straight to 0, which keeps the 16-bit number from
        // wrapping.
        m_boostRumble = m_boostRumble > 50 ? static_cast<uint16_t>(m_boostRumble - 50) : 0;
        input->SetRightMotor(pad, m_boostRumble, FLT_MAX);
    } else {
        input->m_rightMotorTime[pad] = 0.0f;
        input->m_rightMotorDuration[pad] = FLT_MAX;
        // Resends the left motor's current speed so that stopping the right one does not cut it
        // off.
        SendMotors(input, pad, input->m_leftMotorSpeed[pad], 0);
    }
}

// Works through the points that UpdateHoverPoints found in contact, each adding its own drive and
// sideways grip. With four contacts the drive is four times the single value, and with none the
// ship has no drive or grip.
void ShipMovement::UpdateDriveAndGrip(float dt) {
    (void)dt;
    KENG::Agent* agent = m_agent.Get();
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!agent || !rigid || !transform) return;
    const KMAT::Quaternion& rotation = transform->GetRotation();
    const KMAT::Vector3 forward = rotation.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    const KMAT::Vector3 right = rotation.Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f));
    KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>();
    const bool halted = physics.Get() && physics->IsHalted();

    for (HoverPoint& point : m_hoverPoints) {
        if (!point.m_hasContact) continue;
        point.m_driveForce = 0.0f;
        point.m_gripImpulse = 0.0f;
        point.m_forward = forward;
        point.m_right = right;
        const KMAT::Vector3 n = point.m_hitNormal;
        // Forward flattened onto the surface. If the nose points straight along the normal this
        // becomes zero, and the side vector and both forces vanish with it.
        point.m_tangentForward = Unit(forward - n * n.Dot(forward));
        point.m_tangentSide = point.m_tangentForward.Cross(n);

        const KMAT::Vector3 r = point.m_hitPoint - rigid->m_position;
        const KMAT::Vector3 a = r.Cross(point.m_tangentSide);
        // Inverse of the mass the contact feels sideways, from rotation plus translation. With no
        // rotational part, a mass of 10 gives 0.1, so a slip of 2 needs an impulse of -20 to
        // cancel it.
        const float k = a.Dot(rigid->m_inverseInertiaWorld * a) + rigid->m_inverseMass;
        if (k > 0.0f) point.m_gripImpulse = -point.m_pointVelocity.Dot(point.m_right) / k;

        if (agent->m_thrust > 0.0f && rigid->m_maxLinearSpeed > 0.0f) {
            const float d = rigid->m_velocity.Dot(forward) / rigid->m_maxLinearSpeed;
            // Drive fades with the square of speed: full thrust gives 500 at rest, 375 at half the
            // cap and 0 at the cap. Above the cap it turns negative and slows the ship.
            point.m_driveForce = agent->m_thrust * m_forwardForce * (1.0f - d * d);
        }
        // Replaces the fading drive with a constant force, independent of speed and of the exact
        // thrust.
        if (m_isBoosting) point.m_driveForce = m_boostForce;
        m_body->AddForce(point.m_tangentForward * point.m_driveForce);

        float factor = 1.0f;
        // While drifting the rear keeps less grip than the front, 0.3 against 0.5, so the tail
        // slides out.
        if (m_isDrifting) factor = point.m_isFront == 1 ? m_driftingFrictionFactorFront : m_driftingFrictionFactorRear;
        // Lever arm for the grip torque with its height along the normal removed. At a coefficient
        // of 0 grip turns the ship without rolling it; -1 would keep the full arm.
        const KMAT::Vector3 p = r - n * ((1.0f + m_frictionSideRollCoef) * r.Dot(n));
        // Grip goes straight into the accumulators, so the halted state is tested here to keep it
        // from piling up.
        if (halted) continue;
        const KMAT::Vector3 grip = point.m_tangentSide * (point.m_gripImpulse * factor);
        rigid->m_forceAccumulator += grip;
        rigid->m_torqueAccumulator += p.Cross(grip);
        Wake(*rigid);
    }
}

// Sets the velocity outright at up to half the speed cap along the nose. The shoulder buttons or Q
// and E replace it with pure vertical motion, and when both are held the upward one wins because
// it is tested last.
void ShipMovement::UpdateFlyMode() {
    KENG::Agent* agent = m_agent.Get();
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!agent || !rigid || !transform) return;
    const float speed = rigid->m_maxLinearSpeed * 0.5f;
    rigid->m_velocity = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)) * (speed * agent->m_thrust);
    Wake(*rigid);

    KENG::Input* input = m_input.Get();
    if (!input) return;
    KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>();
    const bool keys = !graphics.Get() || graphics->m_viewMode != 2;
    const int pad = m_controller.Get() ? m_controller->m_number : -1;
    const uint16_t buttons = IsPadNumber(pad) && input->m_xinputStateArray ? input->m_xinputStateArray[pad].Gamepad.wButtons : 0;
    if ((buttons & kLeftShoulder) || (keys && input->IsDown(kKeyQ))) {
        rigid->m_velocity = KMAT::Vector3(0.0f, 0.0f, -speed);
        Wake(*rigid);
    }
    if ((buttons & kRightShoulder) || (keys && input->IsDown(kKeyE))) {
        rigid->m_velocity = KMAT::Vector3(0.0f, 0.0f, speed);
        Wake(*rigid);
    }
}

// Rolls the hull two full turns after a jump, quickly at first and slowing to the end. Halfway
// through, r is 0.5 and the angle is 0.875 of 720, or 630 degrees. The end angle matches zero, so
// the reset shows no jump.
void ShipMovement::UpdateSpin(float dt) {
    if (m_spinTimer > 0.0f) {
        m_spinTimer -= dt;
        const float r = m_spinTimer / m_spinDuration;
        m_spinAngle = -(1.0f - r * r * r) * 4.0f * KMAT::PI;
    } else {
        m_isJumping = false;
        m_spinAngle = 0.0f;
    }
}

// Braking and drifting are one state: any brake input sets the drift flag and releasing it clears
// the flag.
void ShipMovement::UpdateBrake() {
    KENG::Agent* agent = m_agent.Get();
    KPHY::RigidBody* rigid = m_body.Get() ? m_body->GetRigidBody() : nullptr;
    KENG::Transform* transform = m_transform.Get();
    if (!agent || !rigid || !transform) return;
    if (agent->m_brake < 1e-6f) {
        m_isDrifting = false;
        return;
    }
    m_isDrifting = true;
    const KMAT::Vector3 forward = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    const KMAT::Vector3 v = rigid->m_velocity;
    // The brake force is negative, so this sign makes it oppose travel both forwards and
    // backwards.
    const float s = v.Dot(forward) > 0.0f ? 1.0f : -1.0f;
    // Share of the motion that lies along the nose. Sliding at 60 degrees to it halves the brake,
    // and sliding fully sideways or standing still gives none, so a held brake does not push a
    // resting ship.
    const float a = v.LengthSquared() > 1e-6f ? std::fabs(Unit(v).Dot(forward)) : 0.0f;
    m_body->AddForce(forward * (s * m_brakeForce * agent->m_brake * a));
}

void ShipMovement::MotorsOff() {
    const int pad = m_controller.Get() ? m_controller->m_number : -1;
    SendMotors(m_input.Get(), pad, 0, 0);
}

bool ShipMovement::IsFlyMode() const {
    const KENG::Controller* controller = m_controller.Get();
    return controller && controller->m_debugMode && controller->m_debugFlight;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipMovement>(KUTL::MetaType& meta) {
    // Exposes tuning values, not running state. A rigid body found in Start overrides the
    // registered m_initialSpeedCap.
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_forwardForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_brakeForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_driftingFrictionFactorFront);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_driftingFrictionFactorRear);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_boostForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_initialSpeedCap);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_boostSpeedCap);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_turnTorque);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_maxSpringForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springConstant);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springDampingCompression);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springDampingRelaxation);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springMin);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springMax);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_frictionSideRollCoef);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_frictionFrontRollCoef);
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipMovement, "ShipMovement")
