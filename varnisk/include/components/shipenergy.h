#pragma once
// The ship's energy store, between empty and full. Boosting drains it, firing
// and wall hits spend shares of it, and it refills by itself after a pause
// since the last spending. Empty disables the ship for 2.5 s; while the store
// is low the left motor of the player's pad rumbles, the harder the lower.

#include <cstdint>

#include "engine/component.h"

namespace VRN {

class ShipEnergy : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // The start values below (the store full, the fall flag clear).
    void Initialize() override;
    // The disabled store, the low rumble, the boost drain or the refill, and
    // the fall flag.
    void Update(float dt) override;
    // Wall damage: a hit on level geometry while not disabled costs the share
    // of the range given by the impact factor, times 1 - up . normal and the
    // closing speed over the speed cap; anything up to 5 is free.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    // Spends amount (at least 0) unless the controller's infinite-energy
    // toggle is on; at or below the minimum the store empties and the ship is
    // disabled for 2.5 s.
    void UseEnergy(float amount);

    // The fraction of the range that is left.
    float Fraction() const { return (m_energy - m_minEnergy) / (m_maxEnergy - m_minEnergy); }

    float m_energy = 100.0f;
    float m_lastEnergy = 100.0f;
    float m_minEnergy = 0.0f;
    float m_maxEnergy = 100.0f;
    float m_lowEnergyFraction = 0.3f;
    float m_impactDamageFactor = 0.2f;
    float m_timeSinceUse = 1.0f;
    float m_regenerationDelay = 1.0f;
    float m_regenerationTime = 5.0f;
    float m_boostDrainTime = 10.0f;
    // Set by an update in which the energy fell, cleared by one without
    // change; a rise leaves it.
    bool m_energyFell = false;
    uint16_t m_lowEnergyRumble = 0;
    uint16_t m_lowEnergyRumbleMax = 20000;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipEnergy)

KENG_RUNTIME_INCLUDE_FILE()
