/*
 * Moves a chase camera after a ship, with distance, shake, field of view and follow speed
 * depending on how the ship moves. Initialize sets the tuning values and takes the first up and
 * direction from the camera's own rotation. PostUpdate reads the ship's state, eases the stored
 * values toward goals for that state, then works out the eye position and rotation. The camera's
 * offset is carried between updates relative to the ship, so the camera travels with it and only
 * the offset's direction lags.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/follow.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "quaternion.h"
#include "rigidbody.h"
#include "win32/timer.h"

#include "components/body.h"
#include "components/camera.h"
#include "components/ship.h"
#include "components/shipmovement.h"
#include "engine/entity.h"
#include "framework/controller.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

// Mostly compared with squared lengths, where it stands for a length of 0.001.
constexpr float kTiny = 1e-6f;
const KMAT::Vector3 kWorldUp(0.0f, 0.0f, 1.0f);

// Keeps an easing step from overshooting on a long frame: rate 8 with dt 0.2 would give 1.6, but 1
// lands exactly on the goal.
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// x eased toward goal at rate over dt.
float Ease(float x, float goal, float rate, float dt) { return x + (goal - x) * Clamp01(dt * rate); }

}  // namespace

// When set, this replaces the system's performance counter in ReadCounter. CounterFrequency does
// not change with it, so a source has to count at that frequency.
Follow::CounterSource Follow::s_counterSource = nullptr;

int64_t Follow::ReadCounter() {
    if (s_counterSource) return s_counterSource();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t Follow::CounterFrequency() {
    LARGE_INTEGER frequency;
    // Without a usable frequency, counts are taken as nanoseconds.
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return 1000000000;
    return frequency.QuadPart;
}

Follow::~Follow() = default;

KUTL::MetaType* Follow::GetMeta() const { return KUTL::MetaOf<Follow>(); }

void Follow::Initialize() {
    // m_follow and m_distanceFactorTarget are stored: a level's values stay.
    m_distanceFactor = 1.0f;
    m_startCount = ReadCounter();
    m_shakeStrength = 0.0f;
    m_shakeStrengthMin = 0.0f;
    m_shakeStrengthMax = 5.0f;
    m_shakeOffset = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    m_lift = 5.0f;
    m_shakeFrequency = 10.0f;
    m_shakeFrequencyMin = 10.0f;
    m_shakeFrequencyMax = 100.0f;
    m_shakeStrengthFade = 5.0f;
    m_shakeFrequencyFade = 10.0f;
    m_followRateFly = 8.0f;
    m_followRateLoose = 1.0f;
    m_followRateGround = 8.0f;
    m_followRate = 0.0f;
    m_followRateDrift = 5.0f;
    m_followRateChange = 5.0f;
    m_speedFraction = 0.0f;
    m_minFov = 0.7853982f;
    m_maxFov = 1.5707964f;
    m_speedShake = 0.3f;
    m_speedPullIn = 0.5f;
    m_cameraOffset = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    m_airborneHeight = 10.0f;
    m_disabledHeight = 10.0f;
    m_upRate = 1.0f;
    m_lookAhead = 0.0f;
    m_driftLookAhead = 5.0f;
    m_lookAheadRate = 1.0f;
    m_driftLookAheadSpeed = 100.0f;
    const KENG::Transform* own = GetTransform().Get();
    const KMAT::Quaternion rotation = own ? own->GetRotation() : KMAT::Quaternion();
    m_up = rotation.Rotate(KMAT::Vector3(0.0f, 0.0f, 1.0f));
    m_lastDirection = rotation.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
}

// Needs a target whose entity has a rigid body, movement and a ship with a controller. If one is
// missing, it returns before changing any camera state.
void Follow::PostUpdate(float dt) {
    const KENG::Transform* target = m_target.Get();
    if (dt == 0.0f || !target || !m_follow) return;
    KUTL::KelvoPointer<KENG::Entity> ship = target->GetOwner();
    if (!ship.Get()) return;
    const KENG::Body* body = ship->GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    const ShipMovement* movement = ship->GetComponent<ShipMovement>().Get();
    const Ship* agent = ship->GetComponent<Ship>().Get();
    const KENG::Controller* controller = agent ? agent->GetController().Get() : nullptr;
    KENG::Transform* own = GetTransform().Get();
    if (!rigid || !movement || !controller || !own) return;

    const KMAT::Vector3 P = target->GetTranslation();
    const KMAT::Vector3 F = target->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    const KMAT::Vector3 v = rigid->m_velocity;
    const float speedSquared = v.LengthSquared();
    const float speed = std::sqrt(speedSquared);
    const bool disabled = agent->m_isDisabled;
    const bool boosting = movement->m_isBoosting;
    const bool drifting = movement->m_isDrifting;
    // The threshold keeps short hops from counting as flight.
    const bool airborne = movement->m_timeSinceGrounded > movement->m_airborneThreshold;
    const bool fly = controller->m_debugMode && controller->m_debugFlight;

    // Speed share, signed by the direction of travel.
    m_speedFraction = 0.0f;
    if (speedSquared > kTiny && rigid->m_maxLinearSpeed > 0.0f)
        m_speedFraction = speed / rigid->m_maxLinearSpeed * (F.Dot(v) / speed);

    // Distance.
    const float distanceGoal = disabled ? 1.5f : 1.0f - m_speedPullIn * m_speedFraction;
    m_distanceFactor = Ease(m_distanceFactor, distanceGoal, 1.0f, dt);
    const float D = m_distanceFactor;

    // Shake.
    const float speedShake = m_speedFraction * m_speedFraction * m_speedFraction * m_speedShake;
    // Speed can only raise the strength; lowering it is left to the fade below.
    if (speedShake > m_shakeStrength) m_shakeStrength = std::clamp(speedShake, 0.0f, m_shakeStrengthMax);
    if (m_shakeStrength <= m_shakeStrengthMin + kTiny) {
        m_shakeStrength = m_shakeStrengthMin;
        m_shakeOffset = KMAT::Vector3(0.0f, 0.0f, 0.0f);
        m_shakeFrequency = m_shakeFrequencyMin;
    } else {
        const float seconds =
            static_cast<float>(static_cast<double>(ReadCounter() - m_startCount) / static_cast<double>(CounterFrequency()));
        const float tau = seconds * m_shakeFrequency;
        const float s = m_shakeStrength;
        // The shifts of 100 and 200 sample other stretches of the noise, so the three axes do not
        // shake in unison.
        m_shakeOffset = KMAT::Vector3(s * (KMAT::Noise1D(tau) - 0.5f), s * (KMAT::Noise1D(tau + 100.0f) - 0.5f),
                                      s * (KMAT::Noise1D(tau + 200.0f) - 0.5f));
        m_shakeStrength = Ease(m_shakeStrength, m_shakeStrengthMin, m_shakeStrengthFade, dt);
        m_shakeFrequency = Ease(m_shakeFrequency, m_shakeFrequencyMin, m_shakeFrequencyFade, dt);
    }

    // Field of view.
    if (KENG::Camera* camera = GetCamera().Get()) {
        // Boosting raises the base from 0.785 to 1.178, so half speed already reaches the upper
        // limit of 1.571. The clamp also holds reverse speeds at the lower limit.
        const float fov = (m_maxFov - m_minFov) * m_speedFraction + m_minFov * (boosting ? 1.5f : 1.0f);
        camera->m_targetFov = std::clamp(fov, 0.7853982f, 1.5707964f);
        camera->m_fovRate = boosting ? 5.0f : 1.0f;
    }

    // Placement.
    const bool aheadInDrift = drifting && speed > m_driftLookAheadSpeed;
    m_lookAhead = Ease(m_lookAhead, aheadInDrift ? m_driftLookAhead : 0.0f, m_lookAheadRate, dt);
    const KMAT::Vector3 A = P + F * m_lookAhead;
    // Last update's offset around the new anchor A: the starting point for this update's easing.
    const KMAT::Vector3 B = A + m_cameraOffset * D;

    KMAT::Vector3 H(F.x, F.y, 0.0f);
    if (H.LengthSquared() > kTiny) H.Normalize();
    KMAT::Vector3 d = H;
    float followRate = m_followRate;
    // Worked on as a local, like followRate, because the early returns below must leave the stored
    // values unchanged.
    KMAT::Vector3 lastDirection = m_lastDirection;
    // The order sets priority: debug flight, disabled, drifting, airborne, then ground. The loose
    // rate applies at once, while the others are eased in, so after a landing the rate climbs from
    // 1 toward 8 gradually.
    if (fly) {
        followRate = Ease(m_followRate, m_followRateFly, m_followRateChange, dt);
    } else if (disabled) {
        // A disabled ship is followed along its travel instead of its nose. Once it stops, the
        // last direction is kept.
        if (speedSquared > kTiny) lastDirection = v * (1.0f / speed);
        d = lastDirection;
        followRate = m_followRateLoose;
    } else if (drifting) {
        followRate = Ease(m_followRate, m_followRateDrift, m_followRateChange, dt);
    } else if (airborne) {
        followRate = m_followRateLoose;
    } else {
        followRate = Ease(m_followRate, m_followRateGround, m_followRateChange, dt);
    }
    if (d.LengthSquared() <= kTiny) return;
    d.Normalize();

    float h;
    if (fly)
        h = F.z * m_offset.y * D;
    else if (disabled)
        h = D * m_disabledHeight;
    else if (airborne)
        h = D * m_airborneHeight;
    else
        h = F.z * m_offset.y * D + D * m_offset.z;
    const KMAT::Vector3 G = A + d * (D * m_offset.y) + KMAT::Vector3(0.0f, 0.0f, h);

    const KMAT::Vector3 C = B + (G - B) * Clamp01(dt * followRate);
    KMAT::Vector3 toEye = C - A;
    if (toEye.LengthSquared() <= kTiny) return;
    toEye.Normalize();
    // Resets the eased offset to a fixed length, so easing changes only its direction. It is
    // stored without D, since D is applied again on the next update.
    const KMAT::Vector3 cameraOffset = toEye * m_offsetLength;
    const KMAT::Vector3 E = A + cameraOffset * D + m_shakeOffset;
    KMAT::Vector3 L = A - E;
    if (L.LengthSquared() <= kTiny) return;
    L.Normalize();

    m_followRate = followRate;
    m_lastDirection = lastDirection;
    m_cameraOffset = cameraOffset;

    KMAT::Vector3 W = kWorldUp;
    if (!airborne && !disabled && !fly) {
        // Adding the plain and the banked up vector halves the tilt: a bank of 30 degrees leans
        // the camera's goal by 15.
        W = kWorldUp + kWorldUp.RotateAboutAxis(d, movement->m_bankAngle);
        if (W.LengthSquared() > kTiny) W.Normalize();
    }
    m_up = m_up.RotateTowards(W, dt * m_upRate);

    // The lift comes after the view direction is worked out, so the camera looks parallel to the
    // line to A and passes above it, not through it.
    own->SetTranslation(E + KMAT::Vector3(0.0f, 0.0f, m_lift));
    // Despite the variable names, the view direction goes in as the first axis and the camera's up
    // as the second.
    KMAT::Vector3 up = L;
    KMAT::Vector3 forward = m_up;
    KMAT::Quaternion rotation;
    rotation.FromAxes(up, forward, true);
    own->SetRotation(rotation);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Follow>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // The target is listed for the editor but never stored.
    KUTL_META_MEMBER(meta, VRN::Follow, m_target);
    KUTL_META_MEMBER(meta, VRN::Follow, m_follow);
    KUTL_META_MEMBER(meta, VRN::Follow, m_distanceFactorTarget);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Follow, "Follow")
