#pragma once
// Throws a ship that touches it into the air along the pad's forward axis
// (its local +Y), scaled by m_jumpUpFactor.

#include "engine/component.h"

namespace VRN {

class JumpPad : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // A contact that began this step from an entity with a ShipMovement jumps it.
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    float m_jumpUpFactor = 1.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::JumpPad)

KENG_RUNTIME_INCLUDE_FILE()
