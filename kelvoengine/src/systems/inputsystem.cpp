/*
 * Polls keyboard, mouse and gamepads once per update and answers questions about keys, buttons,
 * sticks and rumble. Each update moves the current key and pad states into the "last" arrays
 * before reading new ones, and the triggered queries compare the two, so a press counts as
 * triggered in one update only. Without focus the current states are cleared, so nothing is down.
 * The meta registration at the end decides how these arrays are serialized and copied.
 */
#include "systems/inputsystem.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "iserializer.h"
#include "win32/keyboard.h"
#include "window/windowhandle.h"
#include "window/winuser.h"
#include "window/x11input.h"

#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

// Shared by all Input objects. Zero equals ERROR_SUCCESS, so a pad counts as connected until its
// first poll: one present from the start raises no event, and an absent one raises
// m_padDisconnected.
DWORD Input::s_lastResults[Input::kPadCount] = {};

namespace {

bool ValidKey(int key) { return key >= 0 && key <= 255; }
bool ValidPad(int pad) { return pad >= 0 && pad < Input::kPadCount; }
// Each set holds 64 keys: key 65 is bit 1 of set 1. The key must already be in the range 0 to 255.
bool Bit(const std::bitset<64>* sets, int key) { return sets[key / 64][key % 64]; }
// Clamping comes before the cast, which would otherwise wrap: 70000 becomes 65535 and not 4464,
// and -5 becomes 0.
uint16_t Speed(int speed) { return static_cast<uint16_t>(std::clamp(speed, 0, 65535)); }

}  // namespace

// The trailing parentheses zero both arrays, so no button counts as pressed before the first poll.
Input::Input()
    : m_xinputStateArray(new XINPUT_STATE[kPadCount]()), m_lastxinputStateArray(new XINPUT_STATE[kPadCount]()) {}

// A pad keeps its last motor speed until told otherwise, so zero is sent to each one before the
// object goes.
Input::~Input() {
    for (int pad = 0; pad < kPadCount; ++pad) {
        m_leftMotorSpeed[pad] = 0;
        m_rightMotorSpeed[pad] = 0;
        SendMotors(pad);
    }
    delete[] m_xinputStateArray;
    delete[] m_lastxinputStateArray;
    m_xinputStateArray = nullptr;
    m_lastxinputStateArray = nullptr;
    m_padConnected.Clear();
    m_padDisconnected.Clear();
}

KUTL::MetaType* Input::GetMeta() const { return KUTL::MetaOf<Input>(); }

void Input::Update(float dt) {
    HWND window = GetEngine() ? static_cast<HWND>(GetEngine()->m_windowHandle) : nullptr;
    // X11 input is polled before the keys and the cursor are read, so that this update can see it.
    if (window && Platform::GetSurfaceKind(window) == Platform::SurfaceKind::ExternalContext)
        Platform::PollX11Input();
    if (!HasFocus()) {
        // Still called without focus, to move the last focused state into the "last" sets and to
        // use up presses that GetAsyncKeyState has noted. The current sets are cleared afterwards,
        // so a key still held when focus returns counts as triggered.
        ReadKeyboard();
        for (std::bitset<64>& set : m_bitSetArray) set.reset();
        std::memset(m_xinputStateArray, 0, sizeof(XINPUT_STATE) * kPadCount);
        return;
    }
    ReadKeyboard();
    UpdateMouse();
    ReadPads();
    UpdateRumble(dt);
}

void Input::ReadKeyboard() {
    for (int key = 0; key < 255; ++key) {
        // The old bit must be saved before the next line overwrites it.
        m_lastBitSetArray[key / 64][key % 64] = Bit(m_bitSetArray, key);
        // Any nonzero result counts, including the low bit that marks a press since the previous
        // call, so a quick tap between two updates is not lost.
        m_bitSetArray[key / 64][key % 64] = GetAsyncKeyState(key) != 0;
    }
}

void Input::UpdateMouse() {
    HWND window = GetEngine() ? static_cast<HWND>(GetEngine()->m_windowHandle) : nullptr;
    POINT cursor = {0, 0};
    if (!window || !GetCursorPos(&cursor) || !ScreenToClient(window, &cursor)) return;
    // The raw position follows the cursor outside the window and may be negative; m_mousePosition
    // keeps the last point inside. In a 640x480 client area, (-5, 10) changes only the raw one,
    // and x = 640 is already outside.
    m_rawMousePosition = cursor;
    RECT client = {};
    if (!GetClientRect(window, &client)) return;
    if (cursor.x >= 0 && cursor.y >= 0 && cursor.x < client.right - client.left &&
        cursor.y < client.bottom - client.top)
        m_mousePosition = cursor;
}

void Input::ReadPads() {
    // The copy must come before the clearing, or every held button would look newly pressed.
    std::memcpy(m_lastxinputStateArray, m_xinputStateArray, sizeof(XINPUT_STATE) * kPadCount);
    std::memset(m_xinputStateArray, 0, sizeof(XINPUT_STATE) * kPadCount);
    for (int pad = 0; pad < kPadCount; ++pad) {
        m_xinputStateArray[pad] = XINPUT_STATE{};
        const DWORD result = XInputGetState(static_cast<DWORD>(pad), &m_xinputStateArray[pad]);
        // An event is raised only when the result differs from the last poll, not in each update.
        // The stored result changes after the handlers have run, so IsPadConnected still gives the
        // old answer inside them.
        if (result != s_lastResults[pad]) {
            if (result == ERROR_SUCCESS)
                m_padConnected.Invoke(static_cast<unsigned>(pad));
            else
                m_padDisconnected.Invoke(static_cast<unsigned>(pad));
        }
        s_lastResults[pad] = result;
    }
}

void Input::UpdateRumble(float dt) {
    for (int pad = 0; pad < kPadCount; ++pad) {
        m_leftMotorTime[pad] += dt;
        m_rightMotorTime[pad] += dt;
        // The time must exceed the duration: with 0.5 seconds and steps of 0.25, the motor still
        // runs at 0.5 and stops at 0.75. The huge new duration keeps the stop from being sent
        // again in each update.
        if (m_leftMotorTime[pad] > m_leftMotorDuration[pad]) {
            m_leftMotorTime[pad] = 0.0f;
            m_leftMotorDuration[pad] = FLT_MAX;
            m_leftMotorSpeed[pad] = 0;
            SendMotors(pad);
        }
        if (m_rightMotorTime[pad] > m_rightMotorDuration[pad]) {
            m_rightMotorTime[pad] = 0.0f;
            m_rightMotorDuration[pad] = FLT_MAX;
            m_rightMotorSpeed[pad] = 0;
            SendMotors(pad);
        }
    }
}

// One call sets both motors, so a change to one side sends the other side's stored speed along
// with it.
void Input::SendMotors(int pad) const {
    XINPUT_VIBRATION vibration = {m_leftMotorSpeed[pad], m_rightMotorSpeed[pad]};
    XInputSetState(static_cast<DWORD>(pad), &vibration);
}

bool Input::IsDown(int key) const { return ValidKey(key) && Bit(m_bitSetArray, key); }

bool Input::IsTriggered(int key) const {
    if (!ValidKey(key)) return false;
    // Keys 1, 2 and 4 are the left, right and middle mouse buttons. A click to the left of or
    // above the client area, such as on the title bar, is not a trigger.
    if ((key == 1 || key == 2 || key == 4) && (m_rawMousePosition.x < 0 || m_rawMousePosition.y < 0)) return false;
    return Bit(m_bitSetArray, key) && !Bit(m_lastBitSetArray, key);
}

bool Input::IsPadTriggered(int pad, uint16_t buttons) const {
    if (!ValidPad(pad) || !m_xinputStateArray || !m_lastxinputStateArray) return false;
    const uint16_t now = m_xinputStateArray[pad].Gamepad.wButtons;
    const uint16_t before = m_lastxinputStateArray[pad].Gamepad.wButtons;
    // Keeps the asked buttons that are down now and were up before; any one is enough. With before
    // 0x1000, now 0x3000 and buttons 0x2000 the result is 0x2000, so true. In the next update
    // before holds 0x3000 and the answer is false.
    return (now & buttons & ~before) != 0;
}

bool Input::IsAnyPadTriggered(uint16_t buttons) const {
    for (int pad = 0; pad < kPadCount; ++pad)
        if (IsPadTriggered(pad, buttons)) return true;
    return false;
}

bool Input::IsPadConnected(int pad) { return ValidPad(pad) && s_lastResults[pad] == ERROR_SUCCESS; }

bool Input::IsAxisActive(int pad, int axis) const {
    if (!ValidPad(pad)) return false;
    const XINPUT_GAMEPAD& gamepad = m_xinputStateArray[pad].Gamepad;
    switch (axis) {
    case 1: return gamepad.sThumbLY < -8689 || gamepad.sThumbLY > 7849;
    case 2: return gamepad.sThumbRX < -8689 || gamepad.sThumbRX > 8689;
    case 3: return gamepad.sThumbRY < -8689 || gamepad.sThumbRY > 8689;
    case 4: return gamepad.bLeftTrigger >= 31;
    case 5: return gamepad.bRightTrigger >= 31;
    // Zero and any unlisted axis number read the left stick's horizontal axis.
    default: return gamepad.sThumbLX < -8689 || gamepad.sThumbLX > 7849;
    }
}

void Input::SetLeftMotor(int pad, int speed, float seconds) {
    if (!ValidPad(pad)) return;
    // A new call restarts the clock, so the new duration counts from now and not from an earlier
    // rumble.
    m_leftMotorTime[pad] = 0.0f;
    m_leftMotorDuration[pad] = seconds;
    m_leftMotorSpeed[pad] = Speed(speed);
    SendMotors(pad);
}

void Input::SetRightMotor(int pad, int speed, float seconds) {
    if (!ValidPad(pad)) return;
    m_rightMotorTime[pad] = 0.0f;
    m_rightMotorDuration[pad] = seconds;
    m_rightMotorSpeed[pad] = Speed(speed);
    SendMotors(pad);
}

bool Input::HasFocus() const {
    // With the override set, input is read whichever window is in front, even if the engine has no
    // window.
    if (m_editorInputOverride) return true;
    Engine* engine = GetEngine();
    HWND window = engine ? static_cast<HWND>(engine->m_windowHandle) : nullptr;
    return window != nullptr && GetForegroundWindow() == window;
}

}  // namespace KENG

namespace {

// A key-state array is written as an "Array" group of "count" 4 and no
// elements, and read the same way.
void SerializeKeySets(const char* name, void* address, KUTL::ISerializer& serializer, const KUTL::MetaMember* member) {
    serializer.BeginGroup(name, "Array", member, address);
    // The count is a local variable, so a number read back changes nothing and the key state is
    // not restored from saved data.
    uint32_t count = 4;
    serializer.Unsigned("count", &count, nullptr);
    serializer.EndGroup();
}

void CopyKeySets(void* destination, void* source, const KUTL::MetaMember*, const KUTL::MetaMember*) {
    auto* to = static_cast<std::bitset<64>*>(destination);
    const auto* from = static_cast<const std::bitset<64>*>(source);
    // Four sets of 64 bits cover the 256 key codes.
    std::copy(from, from + 4, to);
}

// The pad arrays are owned: a rebuilt object takes the old one's arrays by
// exchange, a copy takes their contents.
void SwapPadArrays(void* destination, void* source, const KUTL::MetaMember*, const KUTL::MetaMember*) {
    // Exchanging leaves each array with one owner. Copying the pointer would make both destructors
    // delete the same array.
    std::swap(*static_cast<XINPUT_STATE**>(destination), *static_cast<XINPUT_STATE**>(source));
}

void CopyPadArrays(void* destination, void* source, const KUTL::MetaMember*, const KUTL::MetaMember*) {
    XINPUT_STATE* to = *static_cast<XINPUT_STATE**>(destination);
    const XINPUT_STATE* from = *static_cast<XINPUT_STATE**>(source);
    // Both objects must already have their arrays, of kPadCount entries each; if either is
    // missing, nothing is copied.
    if (to && from) std::memcpy(to, from, sizeof(XINPUT_STATE) * KENG::Input::kPadCount);
}

}  // namespace

// Registered without a base record: Input is not found as a kind of System.
template <>
void KUTL::RegisterMeta<KENG::Input>(KUTL::MetaType& meta) {
    for (auto member : {&KENG::Input::m_bitSetArray, &KENG::Input::m_lastBitSetArray}) {
        KUTL::MetaMember* record = KUTL::AddRawMember<KENG::Input>(
            meta, member == &KENG::Input::m_bitSetArray ? "m_bitSetArray" : "m_lastBitSetArray", member);
        record->m_flags = KUTL::MetaMember::kArray;
        record->m_serialize = &SerializeKeySets;
        // Key sets are plain values, so one function serves both kinds of copy; the pad arrays
        // below need a different one for each.
        record->m_copy = record->m_copySerializable = &CopyKeySets;
    }
    for (auto member : {&KENG::Input::m_xinputStateArray, &KENG::Input::m_lastxinputStateArray}) {
        KUTL::MetaMember* record = KUTL::AddRawMember<KENG::Input>(
            meta, member == &KENG::Input::m_xinputStateArray ? "m_xinputStateArray" : "m_lastxinputStateArray",
            member);
        record->m_serialize = &KUTL::SerializeNothing;
        record->m_copy = &SwapPadArrays;
        record->m_copySerializable = &CopyPadArrays;
    }
    KUTL_META_MEMBER(meta, KENG::Input, m_editorInputOverride);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Input, "Input")
