#pragma once
// Pushes dynamic bodies out of its volume while they keep touching it: every
// continuing contact with a kind-2 body adds -normal x penetration x 100 to
// that body.

#include "engine/component.h"

namespace KENG {

class PushBox : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // The strength is always 100.
    void Initialize() override;
    void OnCollisionStay(const CollisionInfo& info) override;

    float m_pushStrength = 100.0f;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::PushBox)

KENG_RUNTIME_INCLUDE_FILE()
