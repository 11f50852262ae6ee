#pragma once
// The console window and its keys, read from the controlling terminal: the
// console is the foreground window while this process is the terminal's
// foreground job, and key presses are polled without blocking. While a
// source feeds the input sink (a game window exists, the editor runs, or the
// scripted source drives input), GetForegroundWindow and GetAsyncKeyState
// answer from the sink instead (win32/inputsink.h).

#include "win32/types.h"

typedef void* HWND;
typedef int16_t SHORT;

#define VK_ESCAPE 0x1B

// The controlling terminal as a window handle; null when there is none.
HWND GetConsoleWindow();

// The console window while this process is the terminal's foreground job,
// null otherwise; the sink's focused window while the sink is fed.
HWND GetForegroundWindow();

// Bit 0 set when the key was pressed since the last query for it (a terminal
// reports no key releases, so the "down" bit 15 is never set). Keys are
// letters and digits by their upper-case code, and VK_ESCAPE. The first call
// switches the terminal to unbuffered input without echo until the process
// ends. While the sink is fed: the sink's answer (bit 15 down, bit 0 pressed
// since the last query), for every code 0 to 255.
SHORT GetAsyncKeyState(int virtualKey);

// Waits for one key without echo and returns it; returns -1 at once when
// standard input is at its end, closed or unreadable.
int _getch();

namespace win32 {
// Test seam: overrides the foreground test (1 foreground, 0 not, -1 real).
void SetForegroundOverride(int foreground);
}  // namespace win32
