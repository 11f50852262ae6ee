#pragma once
// Ends a race with a scripted finale: the first ship with a controller that
// touches the entity's body hands its control to the script, a rail camera
// "FinalCamera" takes over the view and respawns stop; the dragon
// "FinalDragon0" starts four seconds later, and after thirteen seconds the
// finisher's controller scores 1 in every update.

#include "kelvopointer.h"

#include "engine/component.h"
#include "framework/controller.h"

namespace VRN {

class FinaleTrigger : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // The first contact from an entity with a Ship that has a controller
    // starts the finale; any other contact, and every later one, is ignored.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;
    // While triggered: the update going from below 4 s to above it (both
    // strict) starts the dragon; above 13 s the finisher scores 1.
    void Update(float dt) override;

    bool m_triggered = false;
    float m_finaleTime = 0.0f;
    KUTL::KelvoPointer<KENG::Controller> m_finisher;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::FinaleTrigger)

KENG_RUNTIME_INCLUDE_FILE()
