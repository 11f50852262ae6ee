#pragma once
// Flies a hover-ship: turns the control values its controller writes into the
// agent each frame into forces, angular-velocity changes and speed caps on the
// ship's rigid body. Four hover points carry it over the track on damped
// springs, bend its gravity to the ground and give it drive and lateral grip.
// It owns the driving state (grounded, boosting, drifting, jumping, air time)
// that the ship's sound, energy, effects, dust and follow camera read, and
// banks and pitches the model's "hull" node.

#include <cstdint>

#include "kelvopointer.h"
#include "vector3.h"

#include "components/agent.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/transform.h"
#include "engine/component.h"
#include "framework/controller.h"
#include "systems/inputsystem.h"

namespace VRN {

class Follow;
class Ship;

// One hover point: its mount, ray, spring and grip state.
struct HoverPoint {
    KMAT::Vector3 m_localPosition{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_rayOrigin{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_rayDirection{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_right{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_forward{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_hitPoint{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_hitNormal{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_tangentForward{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_tangentSide{0.0f, 0.0f, 0.0f};
    KUTL::KelvoPointer<KENG::Body> m_hitBody;
    KMAT::Vector3 m_pointVelocity{0.0f, 0.0f, 0.0f};
    bool m_hasContact = false;
    float m_driveForce = 0.0f;
    float m_gripImpulse = 0.0f;
    float m_springLength = 0.0f;
    float m_springForce = 0.0f;
    int32_t m_isFront = 0;
};

class ShipMovement : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // The tuning and the hover points' mounts; overwrites stored values.
    void Initialize() override;
    // Looks up the siblings, the controller, its camera and Follow; takes the
    // gravity and the speed cap from the rigid body.
    void Start(float dt) override;
    void Update(float dt) override;
    // Motors off.
    void Shutdown() override;
    // A hit on level geometry shakes the camera and rumbles the pad.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    // Launches the ship along direction + Z at the boost cap times factor.
    void Jump(const KMAT::Vector3& direction, float factor);

    // Steps of Update, in their order there.
    // Rays, springs, ground normal, grounded state, gravity and air time.
    void UpdateHoverPoints(float dt);
    void SelfRight();
    void UpdateHullVisuals(float dt);
    void UpdateSteering(float dt);
    void UpdateBoost(float dt);
    // Per grounded hover point: drive force and lateral grip.
    void UpdateDriveAndGrip(float dt);
    // Replaces drive and grip in the debug fly mode.
    void UpdateFlyMode();
    void UpdateSpin(float dt);
    void UpdateBrake();
    // Both motors of the controller's pad to 0, sent at once.
    void MotorsOff();
    // The controller's debug mode and debug flight are both on.
    bool IsFlyMode() const;

    HoverPoint m_hoverPoints[4];
    float m_forwardForce = 0.0f;
    float m_boostForce = 0.0f;
    float m_brakeForce = 0.0f;
    float m_driftingFrictionFactorFront = 0.0f;
    float m_driftingFrictionFactorRear = 0.0f;
    float m_turnTorque = 0.0f;
    float m_airPitchRate = 0.0f;
    bool m_isGrounded = false;
    float m_airTurnFactor = 0.0f;
    KMAT::Vector3 m_gravity{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_groundNormal{0.0f, 0.0f, 0.0f};
    float m_spinTimer = 0.0f;
    float m_spinDuration = 0.0f;
    float m_spinAngle = 0.0f;
    bool m_isJumping = false;
    float m_selfRightAngle = 0.0f;
    bool m_isDrifting = false;
    bool m_isBoosting = false;
    float m_initialSpeedCap = 0.0f;
    float m_boostSpeedCap = 0.0f;
    float m_timeSinceGrounded = 0.0f;
    float m_airborneThreshold = 0.0f;
    float m_bankAngle = 0.0f;
    float m_pitchAngle = 0.0f;
    float m_maxAirPitch = 0.0f;
    float m_lastForwardSpeed = 0.0f;
    uint16_t m_boostRumble = 0;
    uint16_t m_boostRumbleStart = 0;
    uint16_t m_impactRumble = 0;
    float m_impactRumbleTime = 0.0f;
    float m_impactShakeStrength = 0.0f;
    float m_impactShakeFrequency = 0.0f;
    KUTL::KelvoPointer<KENG::Transform> m_transform;
    KUTL::KelvoPointer<KENG::Body> m_body;
    KUTL::KelvoPointer<KENG::Input> m_input;
    KUTL::KelvoPointer<Follow> m_follow;
    KUTL::KelvoPointer<KENG::Agent> m_agent;
    KUTL::KelvoPointer<KENG::Camera> m_camera;
    KUTL::KelvoPointer<Ship> m_ship;
    KUTL::KelvoPointer<KENG::Controller> m_controller;
    float m_maxSpringForce = 0.0f;
    float m_springConstant = 0.0f;
    float m_springDampingCompression = 0.0f;
    float m_springDampingRelaxation = 0.0f;
    float m_springMin = 0.0f;
    float m_springMax = 0.0f;
    float m_frictionSideRollCoef = 0.0f;
    float m_frictionFrontRollCoef = 0.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipMovement)

KENG_RUNTIME_INCLUDE_FILE()
