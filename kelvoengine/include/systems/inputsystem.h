#pragma once
// Keyboard and pad state. Keys are Windows virtual-key codes: key k is bit
// k % 64 of set k / 64. Pads 0 to 3 in the XInput layout. Headless here: the
// state only changes when something writes it.

#include <bitset>
#include <cstdint>

#include "engine/system.h"

namespace KENG {

// The state of one pad, in the XInput record's layout.
struct PadState {
    uint32_t dwPacketNumber = 0;
    struct {
        uint16_t wButtons = 0;
        uint8_t bLeftTrigger = 0;
        uint8_t bRightTrigger = 0;
        int16_t sThumbLX = 0;
        int16_t sThumbLY = 0;
        int16_t sThumbRX = 0;
        int16_t sThumbRY = 0;
    } Gamepad;
};

class Input : public System {
public:
    static constexpr int kPadCount = 4;

    KUTL::MetaType* GetMeta() const override;

    std::bitset<64> m_bitSetArray[4];
    std::bitset<64> m_lastBitSetArray[4];
    PadState m_xinputStateArray[kPadCount];
    PadState m_lastxinputStateArray[kPadCount];
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Input)

KENG_RUNTIME_INCLUDE_FILE()
