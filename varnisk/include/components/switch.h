#pragma once
// A contact switch with a timed active phase: a body touching the entity
// activates it at the next update; it stays active for m_activeTimeMax seconds
// and announces activation, every active update and deactivation.

#include "engine/component.h"
#include "kelvosignal.h"

namespace VRN {

class Switch : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // Any new contact while idle makes the activation pending.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;
    // Activates a pending switch, then counts the active phase and ends it
    // in the update where the timer reaches m_activeTimeMax.
    void Update(float dt) override;

    KUTL::Signal<> m_onActivated;
    KUTL::Signal<> m_onActiveUpdate;
    KUTL::Signal<> m_onDeactivated;

    bool m_isActive = false;
    bool m_triggerPending = false;
    // True only in the update in which the switch became active.
    bool m_isTriggered = false;
    float m_activeTimer = 0.0f;
    float m_activeTimeMax = 1.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Switch)

KENG_RUNTIME_INCLUDE_FILE()
