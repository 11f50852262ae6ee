#pragma once
// An EMP blast a ship may carry: charged for just over a second, it pushes
// the other ships within 120 of a point below its entity away and disables
// them for three seconds. Nothing in the game charges or fires it; a
// controller does so through the ability interface.

#include "components/abilities/ability.h"

namespace KelvoGFX {
class iParticleSystem;
}

namespace VRN {

class ShockWave : public Ability {
public:
    ShockWave() = default;
    // Copies the charge state; the copy makes its own charge effect in its
    // Initialize.
    ShockWave(const ShockWave& other);
    ShockWave& operator=(const ShockWave&) = delete;

    KUTL::MetaType* GetMeta() const override;
    // Makes the charge glow, not emitting.
    void Initialize() override;
    // The glow follows the entity; the charge time grows while charging, and
    // the glow stops once charged.
    void Update(float dt) override;
    // Destroys the glow it made.
    void Shutdown() override;

    // Fires when charged, back to idle; false otherwise.
    bool Activate() override;
    bool BeginCharge() override;
    bool CancelCharge() override;
    // More than one second of charge (strictly).
    bool IsCharged() override { return m_chargeTime > 1.0f; }
    bool IsCharging() override { return m_charging; }
    int GetAbilityType() override { return 1; }

    // The EMP effect at the entity; every other controller's ship whose point
    // 5 above it lies within 120 of the centre 7.5 below the entity is
    // pushed (unless physics is halted) and disabled for 3 s.
    void Fire();

    float m_chargeTime = 0.0f;
    bool m_charging = false;
    KelvoGFX::iParticleSystem* m_chargeEffect = nullptr;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShockWave)

KENG_RUNTIME_INCLUDE_FILE()
