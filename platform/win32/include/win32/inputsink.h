#pragma once
// The keyboard, mouse and focus of the program's own windows, as a source
// reports them: the window layer's message pump (SDL events), the level
// editor's toolkit, or the scripted source of tests and the test road. While
// at least one source is attached, GetAsyncKeyState and GetForegroundWindow
// (win32/keyboard.h) answer from here; otherwise they read the terminal.
//
// Keys are Windows virtual-key codes 0 to 255, mouse buttons included (0x01
// left, 0x02 right, 0x04 middle, 0x05 and 0x06 the two extra buttons). Each
// key has a down state and a latch set when it goes down and cleared by the
// next query, so a key tapped between two queries still reads once. The
// left and right Shift, Control and Alt codes (0xA0 to 0xA5) also set the
// generic code (0x10 to 0x12) while either side is down.

#include "win32/types.h"

typedef void* HWND;
typedef int16_t SHORT;

namespace win32 {
namespace InputSink {

// A source starts or stops feeding the sink (counted: each Attach needs its
// Detach).
void Attach();
void Detach();
bool IsActive();

// While scripted, only the scripted source writes the sink: the pump and the
// toolkit leave it alone (they check IsScripted before they feed it).
void SetScripted(bool scripted);
bool IsScripted();

// A key goes down or up; codes outside 0 to 255 are ignored.
void SetKey(int virtualKey, bool down);
// Every key up, every latch cleared.
void ClearKeys();
// GetAsyncKeyState's answer: bit 15 while down, bit 0 when the key went down
// since the previous query of that key (the query clears it). 0 outside 0
// to 255.
SHORT QueryKey(int virtualKey);

// The cursor in desktop coordinates.
void SetCursor(LONG x, LONG y);
void GetCursor(LONG* x, LONG* y);

// The window that has the input focus (null: none of ours).
void SetFocus(HWND window);
HWND GetFocus();

}  // namespace InputSink
}  // namespace win32
