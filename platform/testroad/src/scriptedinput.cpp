/*
 * Feeds scripted keyboard, mouse, focus and pad input to the places the platform's input calls
 * read from. Keys, cursor and focus go straight to win32::InputSink; pad setters edit an entry in
 * g_pads and then publish that whole pad to XInputLayer. Start has to come first, because the
 * mouse, focus and client-size calls work on the window it stores in g_window.
 */
#include "testroad/scriptedinput.h"

#include <algorithm>

#include "win32/inputsink.h"
#include "window/windowhandle.h"
#include "window/winuser.h"
#include "xinput/padlayer.h"

namespace {

struct ScriptedPad {
    bool connected = false;
    XINPUT_GAMEPAD gamepad = {};
};

bool g_running = false;
HWND g_window = nullptr;
ScriptedPad g_pads[XUSER_MAX_COUNT];

bool ValidPad(int pad) { return pad >= 0 && pad < XUSER_MAX_COUNT; }

void Publish(int pad) { XInputLayer::SetScriptedPad(pad, g_pads[pad].connected, g_pads[pad].gamepad); }

// Clamps before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
SHORT Axis(int value) { return static_cast<SHORT>(std::clamp(value, -32768, 32767)); }

}  // namespace

namespace Platform {
namespace ScriptedInput {

void Start(HWND window) {
    // The sink counts attachments and Stop detaches once, so a repeated Start must not attach
    // again.
    if (!g_running) win32::InputSink::Attach();
    g_running = true;
    g_window = window;
    win32::InputSink::SetScripted(true);
    win32::InputSink::ClearKeys();
    XInputLayer::UseScriptedPads(true);
    for (ScriptedPad& pad : g_pads) pad = ScriptedPad();
    // SetMouse and SetFocus read g_window, so both must follow its assignment above.
    SetMouse(0, 0);
    SetFocus(true);
}

void Stop() {
    // Without this check a Stop with no Start would take away an attachment that belongs to
    // another source.
    if (!g_running) return;
    g_running = false;
    g_window = nullptr;
    win32::InputSink::ClearKeys();
    win32::InputSink::SetFocus(nullptr);
    win32::InputSink::SetScripted(false);
    win32::InputSink::Detach();
    XInputLayer::UseScriptedPads(false);
}

bool IsRunning() { return g_running; }
HWND GetWindow() { return g_window; }

void SetKey(int virtualKey, bool down) { win32::InputSink::SetKey(virtualKey, down); }

void SetMouse(int x, int y) {
    // The client origin on the desktop: what ScreenToClient takes away.
    POINT origin = {0, 0};
    // Converting desktop (0, 0) yields the negated client origin. With the client area at (50, 60)
    // that is (-50, -60), so client point (10, -4) becomes desktop (60, 56).
    if (!ScreenToClient(g_window, &origin)) origin = {0, 0};
    win32::InputSink::SetCursor(x - origin.x, y - origin.y);
}

void SetClientSize(int width, int height) {
    if (GetSurfaceKind(g_window) == SurfaceKind::Headless)
        SetHeadlessClientSize(g_window, width, height);
    else
        SetWindowPos(g_window, HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void SetFocus(bool focused) { win32::InputSink::SetFocus(focused ? g_window : nullptr); }

void SetPadConnected(int pad, bool connected) {
    if (!ValidPad(pad)) return;
    // Only a newly connected pad starts at rest; connecting one that is already connected keeps
    // its held buttons and sticks.
    if (connected && !g_pads[pad].connected) g_pads[pad].gamepad = {};
    g_pads[pad].connected = connected;
    Publish(pad);
}

void SetPadButtons(int pad, WORD buttons, bool down) {
    if (!ValidPad(pad)) return;
    WORD& held = g_pads[pad].gamepad.wButtons;
    // Changes only the bits in the mask, so other held buttons stay down.
    held = static_cast<WORD>(down ? (held | buttons) : (held & ~buttons));
    Publish(pad);
}

void SetPadTrigger(int pad, int trigger, int value) {
    if (!ValidPad(pad)) return;
    // Clamped before the cast, since 256 would otherwise wrap to 0.
    const BYTE clamped = static_cast<BYTE>(std::clamp(value, 0, 255));
    (trigger == 0 ? g_pads[pad].gamepad.bLeftTrigger : g_pads[pad].gamepad.bRightTrigger) = clamped;
    Publish(pad);
}

void SetPadStick(int pad, int stick, int x, int y) {
    if (!ValidPad(pad)) return;
    XINPUT_GAMEPAD& gamepad = g_pads[pad].gamepad;
    (stick == 0 ? gamepad.sThumbLX : gamepad.sThumbRX) = Axis(x);
    (stick == 0 ? gamepad.sThumbLY : gamepad.sThumbRY) = Axis(y);
    Publish(pad);
}

void SetPadState(int pad, bool connected, const XINPUT_GAMEPAD& gamepad) {
    if (!ValidPad(pad)) return;
    g_pads[pad].connected = connected;
    g_pads[pad].gamepad = gamepad;
    Publish(pad);
}

XINPUT_VIBRATION GetMotorSpeeds(int pad) { return XInputLayer::GetMotorSpeeds(pad); }
std::vector<XINPUT_VIBRATION> TakeMotorLog(int pad) { return XInputLayer::TakeMotorLog(pad); }

}  // namespace ScriptedInput
}  // namespace Platform
