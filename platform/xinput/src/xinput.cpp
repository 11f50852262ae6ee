/*
 * Serves four pad slots from either SDL controllers or scripted records, both kept in g_pads. With
 * SDL, every get or set for a valid pad first refreshes all slots, then reads or rumbles the one
 * asked for. Scripted mode skips SDL and answers from what was stored. The state is plain globals
 * without a lock, so the calls belong on one thread.
 */
#include "xinput/xinput.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "xinput/padlayer.h"

namespace {

struct Pad {
    // SDL slot.
    SDL_GameController* controller = nullptr;
    // SDL's instance id, which stays with a controller while its device index can shift as others
    // come and go.
    SDL_JoystickID id = -1;
    Uint32 rumbleIssued = 0;
    // Scripted pad.
    bool scriptedConnected = false;
    // Both.
    XINPUT_GAMEPAD gamepad = {};
    // Grows through Store and is not reset when a controller leaves or the mode changes, so a
    // slot's next user counts on from it.
    DWORD packet = 0;
    XINPUT_VIBRATION speeds = {};
    std::vector<XINPUT_VIBRATION> log;
};

Pad g_pads[XUSER_MAX_COUNT];
bool g_scripted = false;
bool g_sdlStarted = false;
bool g_sdlFailed = false;
unsigned g_rumbleDuration = 1000;

bool StartSdl() {
    if (g_sdlStarted) return true;
    // A failed start is remembered, so the message is printed once and later calls find their
    // slots empty without trying again.
    if (g_sdlFailed) return false;
    // Pads are read whether or not one of our windows has the focus: the
    // engine decides what an unfocused program does with them.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "SDL game controllers could not start: %s\n", SDL_GetError());
        g_sdlFailed = true;
        return false;
    }
    g_sdlStarted = true;
    return true;
}

// Sends the pad's stored speeds and restarts the renewal clock. Zero speeds go out with duration
// 0, since there is nothing to keep running.
void IssueRumble(Pad& pad) {
    const XINPUT_VIBRATION& speeds = pad.speeds;
    const bool running = speeds.wLeftMotorSpeed != 0 || speeds.wRightMotorSpeed != 0;
    SDL_GameControllerRumble(pad.controller, speeds.wLeftMotorSpeed, speeds.wRightMotorSpeed,
                             running ? g_rumbleDuration : 0);
    pad.rumbleIssued = SDL_GetTicks();
}

void Release(Pad& pad) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    pad.controller = nullptr;
    pad.id = -1;
    pad.gamepad = {};
    // Without this, the next controller in the slot would take over the rumble of the one that
    // left.
    pad.speeds = {};
}

// Frees the slots of controllers that left, fills the lowest free slots with
// controllers that arrived, and renews running rumble.
void RefreshSlots() {
    if (!StartSdl()) return;
    // The update comes first so that the attached state and device list are current. Releasing
    // before filling lets an arriving controller take a slot freed in the same call.
    SDL_GameControllerUpdate();
    for (Pad& pad : g_pads)
        if (pad.controller && !SDL_GameControllerGetAttached(pad.controller)) Release(pad);
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        if (!SDL_IsGameController(device)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        bool held = false;
        for (const Pad& pad : g_pads) held = held || (pad.controller && pad.id == id);
        if (held) continue;
        for (Pad& pad : g_pads) {
            // With all four slots filled the device is passed over, and a later call picks it up
            // when one is free. A failed open also leaves the slot free for another try.
            if (pad.controller) continue;
            pad.controller = SDL_GameControllerOpen(device);
            if (pad.controller) pad.id = id;
            break;
        }
    }
    const Uint32 now = SDL_GetTicks();
    for (Pad& pad : g_pads) {
        const bool running = pad.speeds.wLeftMotorSpeed != 0 || pad.speeds.wRightMotorSpeed != 0;
        // With 1000 ms, renewal falls due after 500. Calls must come less than half the duration
        // apart, or SDL may stop the motors first. The unsigned difference survives the tick
        // counter's wrap: issued at 0xFFFFFF00 and now 0x100 gives 512.
        if (pad.controller && running && now - pad.rumbleIssued >= g_rumbleDuration / 2) IssueRumble(pad);
    }
}

// -(-32768) is 32768, one more than a SHORT holds, so that value is clamped.
SHORT NegatedAxis(Sint16 value) { return value == -32768 ? SHORT(32767) : SHORT(-value); }

XINPUT_GAMEPAD ReadController(SDL_GameController* controller) {
    static const struct {
        SDL_GameControllerButton button;
        WORD bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
        {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
        {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
    };
    XINPUT_GAMEPAD gamepad = {};
    for (const auto& entry : kButtons)
        if (SDL_GameControllerGetButton(controller, entry.button)) gamepad.wButtons |= entry.bit;
    // Triggers run 0 to 32767 in SDL.
    gamepad.bLeftTrigger = static_cast<BYTE>(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >> 7);
    gamepad.bRightTrigger =
        static_cast<BYTE>(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >> 7);
    gamepad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    gamepad.sThumbLY = NegatedAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    gamepad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    gamepad.sThumbRY = NegatedAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return gamepad;
}

// Comparing bytes works because the record has no padding: 2 + 1 + 1 + 4 * 2 makes its 12 bytes.
// An equal record leaves the packet number alone, which is how callers see that nothing changed.
void Store(Pad& pad, const XINPUT_GAMEPAD& gamepad) {
    if (std::memcmp(&pad.gamepad, &gamepad, sizeof gamepad) != 0) ++pad.packet;
    pad.gamepad = gamepad;
}

}  // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    // Cleared before any return, so a failed call leaves a zeroed record. A null state is accepted
    // and still refreshes the slots.
    if (state) *state = {};
    if (userIndex >= XUSER_MAX_COUNT) return ERROR_DEVICE_NOT_CONNECTED;
    Pad& pad = g_pads[userIndex];
    if (g_scripted) {
        if (!pad.scriptedConnected) return ERROR_DEVICE_NOT_CONNECTED;
    } else {
        RefreshSlots();
        if (!pad.controller) return ERROR_DEVICE_NOT_CONNECTED;
        Store(pad, ReadController(pad.controller));
    }
    if (state) {
        state->dwPacketNumber = pad.packet;
        state->Gamepad = pad.gamepad;
    }
    return ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
    if (userIndex >= XUSER_MAX_COUNT || vibration == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
    Pad& pad = g_pads[userIndex];
    // Stored before the connection is known, so speeds sent to an empty slot wait there, and
    // RefreshSlots starts them once a controller fills it.
    pad.speeds = *vibration;
    if (g_scripted) pad.log.push_back(*vibration);
    if (g_scripted) return pad.scriptedConnected ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
    RefreshSlots();
    if (!pad.controller) return ERROR_DEVICE_NOT_CONNECTED;
    // Sent at once rather than left to RefreshSlots, which skips zero speeds and so would not stop
    // the motors.
    IssueRumble(pad);
    return ERROR_SUCCESS;
}

namespace XInputLayer {

void UseScriptedPads(bool scripted) {
    for (Pad& pad : g_pads) {
        pad.scriptedConnected = false;
        pad.log.clear();
        // A slot that holds a controller keeps its record and speeds here, and the controller
        // stays open through the switch.
        if (!pad.controller) {
            pad.gamepad = {};
            pad.speeds = {};
        }
    }
    g_scripted = scripted;
}

bool IsScripted() { return g_scripted; }

void SetScriptedPad(int pad, bool connected, const XINPUT_GAMEPAD& gamepad) {
    if (pad < 0 || pad >= XUSER_MAX_COUNT) return;
    g_pads[pad].scriptedConnected = connected;
    // Disconnecting stores a zeroed record, which raises the packet number if the old one was not
    // zero already.
    Store(g_pads[pad], connected ? gamepad : XINPUT_GAMEPAD{});
}

XINPUT_VIBRATION GetMotorSpeeds(int pad) {
    if (pad < 0 || pad >= XUSER_MAX_COUNT) return {};
    return g_pads[pad].speeds;
}

std::vector<XINPUT_VIBRATION> TakeMotorLog(int pad) {
    if (pad < 0 || pad >= XUSER_MAX_COUNT) return {};
    std::vector<XINPUT_VIBRATION> log;
    // The swap hands over the log and leaves the pad's own empty, so each sending is returned
    // once.
    log.swap(g_pads[pad].log);
    return log;
}

// At 1 ms, half the duration is 0 in whole numbers, so running rumble is renewed at every refresh.
void SetRumbleDuration(unsigned milliseconds) { g_rumbleDuration = milliseconds > 0 ? milliseconds : 1; }

}  // namespace XInputLayer
