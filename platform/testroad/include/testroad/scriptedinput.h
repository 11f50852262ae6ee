#pragma once
// The scripted input source: the one way in which tests and programs drive
// input without devices. While it runs, keys, mouse buttons, the cursor and
// the focus come from here through the input sink (GetAsyncKeyState,
// GetCursorPos, GetForegroundWindow and GetFocus answer from it), pads from
// the XInput layer's scripted pads, and the devices' events are ignored.
// The focus, when given, is on the source's window: the program's game
// window, or the engine fixture's window handle.

#include <vector>

#include "window/windowtypes.h"
#include "xinput/xinput.h"

namespace Platform {
namespace ScriptedInput {

// Starts the source on window with every key up, no pad connected, the
// cursor at the client origin and the focus on the window.
void Start(HWND window);
// Gives input back to the devices.
void Stop();
bool IsRunning();
HWND GetWindow();

// Keys and mouse buttons by virtual-key code 0 to 255 (others ignored).
void SetKey(int virtualKey, bool down);
// The cursor in the window's client coordinates.
void SetMouse(int x, int y);
// The window's client size (a headless handle's record, an SDL window's size).
void SetClientSize(int width, int height);
// Focus on the window, or on no window.
void SetFocus(bool focused);
// Pads 0 to 3 (others ignored). A pad connects with a zero record.
void SetPadConnected(int pad, bool connected);
void SetPadButtons(int pad, WORD buttons, bool down);
// Trigger 0 left, 1 right; values clamped to 0 to 255.
void SetPadTrigger(int pad, int trigger, int value);
// Stick 0 left, 1 right; values clamped to -32768 to 32767, Y up positive.
void SetPadStick(int pad, int stick, int x, int y);
// A whole record at once.
void SetPadState(int pad, bool connected, const XINPUT_GAMEPAD& gamepad);

// The motor speeds last sent to a pad, and every sending since the last call.
XINPUT_VIBRATION GetMotorSpeeds(int pad);
std::vector<XINPUT_VIBRATION> TakeMotorLog(int pad);

}  // namespace ScriptedInput
}  // namespace Platform
