#pragma once
// Makes an entity a drivable agent; a controller holds it. The controller
// writes the control values before the entities update; they last one frame.
// A contact that begins with a checkpoint listed as next of the controller's
// current one moves the controller on. When it shuts down it has the game
// release it from its controller.

#include "kelvopointer.h"

#include "engine/component.h"

namespace KENG {

class Controller;

class Agent : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Clears the control values.
    void PostUpdate(float dt) override;
    void Shutdown() override;
    // For each entry of the current checkpoint's next ones that is the touched
    // checkpoint: "You've hit a checkpoint!" and the controller arrives there.
    void OnCollisionEnter(const CollisionInfo& info) override;

    // The controller whose agent belongs to this entity, empty when none.
    KUTL::KelvoPointer<Controller> GetController() const;
    // That controller's number; -1 (unassigned) without a controller.
    int GetControllerNumber() const;

    float m_thrust = 0.0f;
    float m_brake = 0.0f;
    float m_steer = 0.0f;
    float m_vertical = 0.0f;
    bool m_boost = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Agent)

KENG_RUNTIME_INCLUDE_FILE()
