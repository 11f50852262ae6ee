#pragma once
// The chase camera of a racing player. It sits on the player's camera entity
// beside its Camera and, in every PostUpdate, places its own entity's
// Transform behind and above the followed ship, looking at it: the eye lags
// with a stiffness that depends on what the ship does, looks ahead in a fast
// drift, pulls in with speed and backs off while the ship is disabled, leans
// with the ship's bank, and shakes at speed and when the ship's components
// raise the shake. It also sets the Camera's target field of view.

#include <cstdint>

#include "kelvopointer.h"
#include "vector3.h"

#include "components/transform.h"
#include "engine/component.h"

namespace VRN {

class Follow : public KENG::Component {
public:
    // The performance counter the shake's noise runs on; tests put their own
    // in (null: the platform's).
    using CounterSource = int64_t (*)();
    static CounterSource s_counterSource;
    static int64_t ReadCounter();
    static int64_t CounterFrequency();

    ~Follow() override;
    KUTL::MetaType* GetMeta() const override;
    // The start values below but the two stored ones; the shake's time base,
    // the up vector and the last direction from the own Transform.
    void Initialize() override;
    // Steers the camera; nothing with dt 0, without a target whose entity has
    // a Body with a rigid body, a ShipMovement and a Ship with a controller,
    // or with m_follow false. An update whose directions come out of zero
    // length (a zero offset, a vertical forward axis) keeps the placement.
    void PostUpdate(float dt) override;

    KUTL::KelvoPointer<KENG::Transform> m_target;
    bool m_follow = true;
    // y along the travel direction (negative: behind), z the height.
    KMAT::Vector3 m_offset{0.0f, 0.0f, 0.0f};
    float m_offsetLength = 0.0f;
    float m_distanceFactor = 1.0f;
    float m_distanceFactorTarget = 1.0f;
    int64_t m_startCount = 0;
    float m_shakeStrength = 0.0f;
    float m_shakeStrengthMin = 0.0f;
    float m_shakeStrengthMax = 5.0f;
    KMAT::Vector3 m_shakeOffset{0.0f, 0.0f, 0.0f};
    float m_lift = 5.0f;
    float m_shakeFrequency = 10.0f;
    float m_shakeFrequencyMin = 10.0f;
    float m_shakeFrequencyMax = 100.0f;
    float m_shakeStrengthFade = 5.0f;
    float m_shakeFrequencyFade = 10.0f;
    float m_followRateFly = 8.0f;
    float m_followRateLoose = 1.0f;
    float m_followRateGround = 8.0f;
    float m_followRate = 0.0f;
    float m_followRateDrift = 5.0f;
    float m_followRateChange = 5.0f;
    // Forward speed over the speed cap, negative in reverse.
    float m_speedFraction = 0.0f;
    float m_minFov = 0.7853982f;
    float m_maxFov = 1.5707964f;
    float m_speedShake = 0.3f;
    float m_speedPullIn = 0.5f;
    // The eye's direction from the look point, of length m_offsetLength.
    KMAT::Vector3 m_cameraOffset{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_up{0.0f, 0.0f, 1.0f};
    float m_airborneHeight = 10.0f;
    float m_disabledHeight = 10.0f;
    float m_upRate = 1.0f;
    float m_lookAhead = 0.0f;
    float m_driftLookAhead = 5.0f;
    float m_lookAheadRate = 1.0f;
    float m_driftLookAheadSpeed = 100.0f;
    KMAT::Vector3 m_lastDirection{0.0f, 1.0f, 0.0f};
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Follow)

KENG_RUNTIME_INCLUDE_FILE()
