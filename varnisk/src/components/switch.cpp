/*
 * Turns a collision into a timed active period. The collision handler only leaves a request, and
 * the next Update starts the period and fires the events, so listeners run from Update and not
 * from inside the physics callback.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/switch.h"

#include <cmath>

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Switch::GetMeta() const { return KUTL::MetaOf<Switch>(); }

void Switch::OnCollisionEnter(const KENG::CollisionInfo& info) {
    (void)info;
    // Hits during the active period are dropped, so they neither extend nor restart it.
    if (!m_isActive) m_triggerPending = true;
}

void Switch::Update(float dt) {
    // Holds for one Update at most.
    m_isTriggered = false;
    if (m_triggerPending) {
        m_triggerPending = false;
        m_isTriggered = true;
        m_isActive = true;
        m_activeTimer = 0.0f;
        m_onActivated.Invoke();
    }
    if (!m_isActive) return;
    m_activeTimer += dt;
    // 0/0 (no active time, no time passing) is not a number: it counts as no
    // progress, so a paused switch stays active.
    float progress = m_activeTimer / m_activeTimeMax;
    if (std::isnan(progress)) progress = 0.0f;
    // A zero duration with time passing gives infinity, clamped to 1, so activation and
    // deactivation happen in the same Update.
    progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    m_onActiveUpdate.Invoke();
    if (progress == 1.0f) {
        // Cleared before the event, so listeners see an inactive switch.
        m_isActive = false;
        m_triggerPending = false;
        m_isTriggered = false;
        m_activeTimer = 0.0f;
        m_onDeactivated.Invoke();
    }
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Switch>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::Switch, m_isActive);
    KUTL_META_MEMBER(meta, VRN::Switch, m_triggerPending);
    KUTL_META_MEMBER(meta, VRN::Switch, m_isTriggered);
    KUTL_META_MEMBER(meta, VRN::Switch, m_activeTimer);
    KUTL_META_MEMBER(meta, VRN::Switch, m_activeTimeMax);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Switch, "Switch")
