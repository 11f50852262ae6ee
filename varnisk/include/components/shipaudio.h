#pragma once
// The ship's sounds, all played on the entity's Emitter: the engine loop with
// its "rpm" and "load" parameters, the scrape of a disabled ship sliding on
// the ground, the low-energy alarm, the impact sounds on rock and metal, and
// the EMP and jump sounds other components ask for.

#include "engine/component.h"

namespace KAUD {
class Emitter;
}

namespace VRN {

class ShipAudio : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void Initialize() override;
    // Starts the engine loop on the first update; engine parameters, scrape
    // and alarm.
    void Update(float dt) override;
    // Stops the ship's events.
    void Shutdown() override;
    // Impact sounds for level geometry of rock or metal: a landing (up to the
    // cool-down) or a hard hit, which also flashes the shield.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    // "sfx_ship/sfx_ship_emp" at 0.5, a new instance.
    void PlayEmp();
    // "sfx_ship/sfx_ship_jump" at 1, a new instance.
    void PlayJump();

    bool m_startEngine = true;
    float m_engineVolume = 1.0f;
    float m_speedFraction = 0.1f;
    // Smoothed acceleration, in [-0.5, 0.5].
    float m_engineLoad = 0.5f;
    float m_impactCooldown = 0.0f;

private:
    // The Emitter component's audio emitter; null without one.
    KAUD::Emitter* Sound() const;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipAudio)

KENG_RUNTIME_INCLUDE_FILE()
