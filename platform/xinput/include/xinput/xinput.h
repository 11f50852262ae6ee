#pragma once
// XInput 1.3 over SDL2 game controllers: four fixed pad slots in the XInput
// record layout. A controller that arrives takes the lowest free slot, one
// that leaves frees it; controllers are read without any SDL window (the
// joystick subsystem starts on the first call).
//
// The record as XInput gives it: the button bits below, triggers 0 to 255,
// sticks -32768 to 32767 with Y up positive (SDL's Y is negated, its -32768
// read as 32767), X as SDL gives it. A call returns ERROR_SUCCESS for a
// filled slot and ERROR_DEVICE_NOT_CONNECTED (the record zeroed) for an
// empty one. Rumble: the left motor is the low-frequency one, the right the
// high-frequency one; speeds hold until the next XInputSetState (the layer
// renews SDL's rumble before its duration runs out), and (0, 0) stops them.

#include <cstdint>

#include "win32/types.h"

typedef int16_t SHORT;

typedef struct _XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
} XINPUT_GAMEPAD;

typedef struct _XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
} XINPUT_STATE;

typedef struct _XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;
    WORD wRightMotorSpeed;
} XINPUT_VIBRATION;

static_assert(sizeof(XINPUT_STATE) == 16, "XINPUT_STATE keeps its Windows layout");
static_assert(sizeof(XINPUT_VIBRATION) == 4, "XINPUT_VIBRATION keeps its Windows layout");

#define XUSER_MAX_COUNT 4

#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0L
#endif
#define ERROR_DEVICE_NOT_CONNECTED 1167L

#define XINPUT_GAMEPAD_DPAD_UP 0x0001
#define XINPUT_GAMEPAD_DPAD_DOWN 0x0002
#define XINPUT_GAMEPAD_DPAD_LEFT 0x0004
#define XINPUT_GAMEPAD_DPAD_RIGHT 0x0008
#define XINPUT_GAMEPAD_START 0x0010
#define XINPUT_GAMEPAD_BACK 0x0020
#define XINPUT_GAMEPAD_LEFT_THUMB 0x0040
#define XINPUT_GAMEPAD_RIGHT_THUMB 0x0080
#define XINPUT_GAMEPAD_LEFT_SHOULDER 0x0100
#define XINPUT_GAMEPAD_RIGHT_SHOULDER 0x0200
#define XINPUT_GAMEPAD_A 0x1000
#define XINPUT_GAMEPAD_B 0x2000
#define XINPUT_GAMEPAD_X 0x4000
#define XINPUT_GAMEPAD_Y 0x8000

// Reads pad userIndex (0 to 3); 1167 for an empty slot or another index.
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);
// Sets both motor speeds of pad userIndex; 1167 for an empty slot (the
// speeds are kept for it all the same) or another index.
DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);
