#pragma once
// The ship's wing animation and trails; only its stored wing poses exist yet.

#include "vector3.h"

#include "engine/component.h"

namespace VRN {

class ShipEffects : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    float m_wingRoll[4] = {};
    float m_wingPitch[4] = {};
    float m_wingYaw[4] = {};
    KMAT::Vector3 m_wingOffset[4];
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipEffects)

KENG_RUNTIME_INCLUDE_FILE()
