#pragma once
// The dust, drift sprays and grinding sparks a ship throws up over rock. Each
// frame it picks one state from the ship's speed, its travel against its
// nose, the ground contact and the disabled state, shows that state's effect
// under the hull and raises the drift and grind signals while they run. An
// effect whose file is missing is left out.

#include "kelvosignal.h"
#include "vector3.h"

#include "engine/component.h"

namespace KelvoGFX {
class iParticleSystem;
}

namespace VRN {

class Dust : public KENG::Component {
public:
    // State chosen by Update.
    enum State { kNone = 0, kDust = 1, kDrift = 2, kGrind = 3 };

    KUTL::MetaType* GetMeta() const override;
    // Makes the four effects; copies the dust effect's scale ranges from its
    // first emitter, when it has one.
    void Initialize() override;
    void Update(float dt) override;
    // Destroys the four effects.
    void Shutdown() override;
    // A new contact with level geometry: whether its model is rock.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    // The state for the current frame (kNone unless grounded, moving and on rock).
    State ChooseState() const;

    KUTL::Signal<> m_onDriftLeft;
    KUTL::Signal<> m_onDriftRight;
    KUTL::Signal<> m_onGrind;
    KelvoGFX::iParticleSystem* m_dust = nullptr;
    KelvoGFX::iParticleSystem* m_driftLeft = nullptr;
    KelvoGFX::iParticleSystem* m_driftRight = nullptr;
    KelvoGFX::iParticleSystem* m_grind = nullptr;
    float m_minSpeed = 0.0f;
    float m_maxSpeed = 300.0f;
    float m_dustStartScale[2] = {0.0f, 0.0f};
    float m_dustEndScale[2] = {0.0f, 0.0f};
    // False when the dust effect had no emitter to copy the scales from.
    bool m_hasDustScales = false;
    KMAT::Vector3 m_lastPosition{0.0f, 0.0f, 0.0f};
    bool m_onRock = false;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Dust)

KENG_RUNTIME_INCLUDE_FILE()
