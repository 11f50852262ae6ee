#pragma once
// Launches a ship that drives over it; the launch comes later.

#include "engine/component.h"

namespace VRN {

class JumpPad : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    float m_jumpUpFactor = 1.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::JumpPad)

KENG_RUNTIME_INCLUDE_FILE()
