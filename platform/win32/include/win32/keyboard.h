#pragma once
// The console window and its keys, read from the controlling terminal: the
// console is the foreground window while this process is the terminal's
// foreground job, and key presses are polled without blocking.

#include "win32/types.h"

typedef void* HWND;
typedef int16_t SHORT;

#define VK_ESCAPE 0x1B

// The controlling terminal as a window handle; null when there is none.
HWND GetConsoleWindow();

// The console window while this process is the terminal's foreground job,
// null otherwise.
HWND GetForegroundWindow();

// Bit 0 set when the key was pressed since the last query for it (a terminal
// reports no key releases, so the "down" bit 15 is never set). Keys are
// letters and digits by their upper-case code, and VK_ESCAPE. The first call
// switches the terminal to unbuffered input without echo until the process
// ends.
SHORT GetAsyncKeyState(int virtualKey);

// Waits for one key without echo and returns it; returns -1 at once when
// standard input is at its end, closed or unreadable.
int _getch();

namespace win32 {
// Test seam: overrides the foreground test (1 foreground, 0 not, -1 real).
void SetForegroundOverride(int foreground);
}  // namespace win32
