#pragma once
// Keyboard, mouse and pads, sampled once per frame with the previous sample
// kept. Keys are Windows virtual-key codes (mouse buttons 0x01, 0x02, 0x04
// included): key k is bit k % 64 of set k / 64. Pads 0 to 3 are XInput
// records. The system also runs the pads' rumble motors for given times and
// signals pads that connect and disconnect. Without the focus (the game
// window is not the foreground window and the editor does not override) it
// reads every key and pad as released.

#include <bitset>
#include <cstdint>

#include "kelvosignal.h"
#include "window/windowtypes.h"
#include "xinput/xinput.h"

#include "engine/system.h"

namespace KENG {

class Input : public System {
public:
    static constexpr int kPadCount = 4;

    Input();
    // Stops every pad's rumble, frees the pad records, clears the signals.
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    KUTL::MetaType* GetMeta() const override;
    // Keyboard, mouse, pads, then the rumble timers; only the keyboard read
    // (then cleared) while the program lacks the focus. On an outside
    // surface (the editor's canvas) the keys and the cursor are first polled
    // from the X server (window/x11input.h).
    void Update(float dt) override;

    // False for keys outside 0 to 255.
    bool IsDown(int key) const;
    // Down now and up in the previous update. The mouse buttons 0x01, 0x02
    // and 0x04 never trigger while a raw mouse coordinate is negative.
    bool IsTriggered(int key) const;
    // One of the pad's buttons (XInput bits) down now and up in the previous
    // update; false for pads outside 0 to 3.
    bool IsPadTriggered(int pad, uint16_t buttons) const;
    // IsPadTriggered on any of the four pads.
    bool IsAnyPadTriggered(uint16_t buttons) const;
    // The pad's latest read succeeded; false for pads outside 0 to 3.
    static bool IsPadConnected(int pad);
    // Outside its dead zone: axes 0 and 1 (left stick) below -8689 or above
    // 7849, axes 2 and 3 (right stick) beyond 8689, axes 4 and 5 (triggers)
    // at 31 or more; another axis counts as axis 0. False for pads outside
    // 0 to 3.
    bool IsAxisActive(int pad, int axis) const;
    // Runs a motor at speed (clamped to 0 to 65535) for the given seconds and
    // sends both speeds at once; pads outside 0 to 3 are ignored.
    void SetLeftMotor(int pad, int speed, float seconds);
    void SetRightMotor(int pad, int speed, float seconds);
    // The editor's override, else whether the engine's window is the
    // foreground window (never for an engine without a window).
    bool HasFocus() const;
    // The cursor in the engine window's client coordinates into
    // m_rawMousePosition, and into m_mousePosition when inside the client
    // area. Nothing changes for an engine without a window.
    void UpdateMouse();

    KUTL::Signal<unsigned> m_padConnected;
    KUTL::Signal<unsigned> m_padDisconnected;
    std::bitset<64> m_bitSetArray[4];
    std::bitset<64> m_lastBitSetArray[4];
    // Owned arrays of kPadCount records, index = pad number.
    XINPUT_STATE* m_xinputStateArray = nullptr;
    XINPUT_STATE* m_lastxinputStateArray = nullptr;
    POINT m_mousePosition = {0, 0};
    POINT m_rawMousePosition = {0, 0};
    bool m_editorInputOverride = false;
    uint16_t m_leftMotorSpeed[kPadCount] = {};
    uint16_t m_rightMotorSpeed[kPadCount] = {};
    float m_leftMotorDuration[kPadCount] = {};
    float m_rightMotorDuration[kPadCount] = {};
    float m_leftMotorTime[kPadCount] = {};
    float m_rightMotorTime[kPadCount] = {};

    // The XInput result of each pad's previous read, for the whole process;
    // all 0 (connected) at start.
    static DWORD s_lastResults[kPadCount];

private:
    void ReadKeyboard();
    void ReadPads();
    void UpdateRumble(float dt);
    void SendMotors(int pad) const;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Input)

KENG_RUNTIME_INCLUDE_FILE()
