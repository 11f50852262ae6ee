#pragma once
// Seams of the XInput layer that XInput itself does not have: scripted pads
// in place of SDL's controllers (tests and the test road), the motor speeds
// sent, and how long each rumble request to SDL lasts.

#include <vector>

#include "xinput/xinput.h"

namespace XInputLayer {

// While scripted, XInputGetState answers from the scripted pads and
// XInputSetState records the speeds sent; SDL is not touched. Switching
// either way empties the scripted pads and their records.
void UseScriptedPads(bool scripted);
bool IsScripted();
// A scripted pad's connection and record (pad 0 to 3; others ignored). The
// packet number grows whenever the record changes.
void SetScriptedPad(int pad, bool connected, const XINPUT_GAMEPAD& gamepad);
// The speeds last sent to a pad; and, while scripted, every sending since
// the last call (oldest first).
XINPUT_VIBRATION GetMotorSpeeds(int pad);
std::vector<XINPUT_VIBRATION> TakeMotorLog(int pad);

// Each rumble request to SDL lasts this long (default 1000 ms) and is renewed
// at every call of the layer once half of it has passed.
void SetRumbleDuration(unsigned milliseconds);

}  // namespace XInputLayer
