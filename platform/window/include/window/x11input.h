#pragma once
// The keyboard and mouse of an outside surface (the editor's canvas), read
// from the X server over a display connection of this layer's own: the key
// states with XQueryKeymap, the cursor and the left, right and middle
// buttons with XQueryPointer. Each poll writes them into the input sink
// (win32/inputsink.h), which GetAsyncKeyState and GetCursorPos answer from;
// the focus is left to the toolkit that owns the surface.

namespace Platform {

// Windows virtual-key code of an X11 key symbol, 0 when it has none. Keypad
// keys map to the numeric-pad codes whichever symbol Num Lock selects, as the
// window layer maps them by their physical key.
int VirtualKeyFromKeysym(unsigned long keysym);

// Opens the connection to $DISPLAY and attaches to the input sink; false
// (nothing attached) when no X server answers. Started once; later calls
// return true.
bool StartX11Input();
// Closes the connection and detaches from the sink, every key released.
void StopX11Input();
bool IsX11InputStarted();

// Reads the keys and the pointer into the sink; does nothing before
// StartX11Input or while input is scripted. The cursor is in root-window
// (desktop) coordinates.
void PollX11Input();

// The desktop position of an X11 window's top-left corner; false when the
// back end is not started or the window does not exist.
bool GetX11WindowOrigin(unsigned long window, int* x, int* y);

}  // namespace Platform
