#pragma once
// The ship's energy store, between empty and full; only the fields other
// components write exist yet.

#include "engine/component.h"

namespace VRN {

class ShipEnergy : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    float m_energy = 100.0f;
    float m_timeSinceUse = 1.0f;
    float m_regenerationDelay = 1.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipEnergy)

KENG_RUNTIME_INCLUDE_FILE()
