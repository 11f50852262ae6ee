#pragma once
// Slides the pieces of its entity's model once triggered: from the first
// trigger event on, every direct child of the model's node is placed at
// Rx(pi/2) x T(f x translation), f running from 0 to 1 over `time` seconds.
// It runs once; the entity's own Transform does not move.

#include "vector3.h"

#include "engine/component.h"

namespace KENG {

class Translation : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Raises `time` to at least 0.001, then, while moving, advances and
    // places the pieces (stopping at the full offset).
    void Update(float dt) override;
    // Starts the movement; m_elapsed is never reset.
    void OnTriggerEnter(const CollisionInfo& info) override;

    // The full offset of the movement.
    KMAT::Vector3 translation = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    // Seconds.
    float time = 2.0f;
    bool m_moving = false;
    float m_elapsed = 0.0f;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Translation)

KENG_RUNTIME_INCLUDE_FILE()
