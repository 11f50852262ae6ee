#pragma once
// Everything drawn around the ship's hull: the own trails the pilot sees (the
// normal, boost and low-energy trails), the trail the other players see, the
// shield flash after damage, the EMP sparks while disabled, and four wing
// models that tilt with the ship's manoeuvres. It makes the ship the centre
// of the reflection map and hides the ship and its effects when the editor's
// "Show Ship" option is off. An effect whose file is missing, and a wing
// whose model is missing, are left out.

#include "kelvopointer.h"
#include "vector3.h"

#include "components/transform.h"
#include "engine/component.h"

namespace KelvoGFX {
class iDevice;
class iNode;
class iParticleSystem;
}  // namespace KelvoGFX

namespace KENG {
class Controller;
class Destructible;
}  // namespace KENG

namespace VRN {

class ShipEffects : public KENG::Component {
public:
    // One wing model with its smoothed roll, pitch and yaw factors.
    struct Wing {
        KelvoGFX::iNode* m_node = nullptr;
        KelvoGFX::iDevice* m_device = nullptr;
        KUTL::KelvoPointer<KENG::Transform> m_transform;
        int m_index = 0;
        float m_rollFactor = 0.0f;
        float m_pitchFactor = 0.0f;
        float m_yawFactor = 0.0f;
    };

    ~ShipEffects() override;
    KUTL::MetaType* GetMeta() const override;
    // Makes the effects and wings, gives the trails their player's layer
    // masks, and sets the wing values (stored ones have no effect).
    void Initialize() override;
    // Reflection position, wings (not with dt 0), trails, sparks and shield,
    // then the show-ship visibility.
    void Update(float dt) override;
    // Destroys the effects and the wings.
    void Shutdown() override;
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    // The damage signal's delegate: shows the shield for 0.2 s.
    void OnDamaged(KUTL::KelvoPointer<KENG::Destructible> destructible, KUTL::KelvoPointer<KENG::Controller> by,
                   float amount);

    KelvoGFX::iParticleSystem* m_trailSelf = nullptr;
    KelvoGFX::iParticleSystem* m_trailBoostLeft = nullptr;
    KelvoGFX::iParticleSystem* m_trailBoostRight = nullptr;
    KelvoGFX::iParticleSystem* m_trailLowEnergy = nullptr;
    KelvoGFX::iParticleSystem* m_trailOther = nullptr;
    // Made and destroyed with the others, never started or placed.
    KelvoGFX::iParticleSystem* m_rockImpact = nullptr;
    KelvoGFX::iParticleSystem* m_shield = nullptr;
    KelvoGFX::iParticleSystem* m_empHit = nullptr;
    float m_shieldTimer = 0.0f;
    // The own trail's offset along the ship's forward axis.
    float m_trailOffset = 0.0f;
    float m_wingRoll[4] = {};
    float m_wingPitch[4] = {};
    float m_wingYaw[4] = {};
    KMAT::Vector3 m_wingOffset[4];
    Wing* m_wings[4] = {};
    KMAT::Vector3 m_lastPosition{0.0f, 0.0f, 0.0f};

private:
    void UpdateWing(Wing& wing, float dt);
    void UpdateOwnTrails(float dt);
    void UpdateOtherTrail();
    void UpdateSparksAndShield(float dt);
    void UpdateVisibility();
    void DestroyAll();

    KelvoGFX::iDevice* m_device = nullptr;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipEffects)

KENG_RUNTIME_INCLUDE_FILE()
