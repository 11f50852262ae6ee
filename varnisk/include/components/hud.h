#pragma once
// A player's heads-up display; drawing comes later.

#include <cstdint>

#include "engine/component.h"

namespace VRN {

class HUD : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    int32_t m_playerIndex = 0;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::HUD)

KENG_RUNTIME_INCLUDE_FILE()
