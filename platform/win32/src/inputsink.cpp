/*
 * Keeps one process-wide record of injected input: key states, cursor position and focus window.
 * Attach and Detach count the users, and while the count is above zero the console keyboard
 * functions answer from this record instead of the terminal. SetKey feeds the two key sets, and
 * QueryKey reads them and uses up the latch. Detaching leaves the recorded state as it is.
 */
#include "win32/inputsink.h"

#include <bitset>

namespace {

struct Sink {
    int attached = 0;
    bool scripted = false;
    std::bitset<256> down;
    std::bitset<256> latched;
    LONG cursorX = 0;
    LONG cursorY = 0;
    HWND focus = nullptr;
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

// The generic code of a left or right modifier, 0 for other keys.
int GenericModifier(int virtualKey) {
    switch (virtualKey) {
    case 0xA0:
    case 0xA1:
        return 0x10;
    case 0xA2:
    case 0xA3:
        return 0x11;
    case 0xA4:
    case 0xA5:
        return 0x12;
    default:
        return 0;
    }
}

void Set(int virtualKey, bool down) {
    Sink& sink = TheSink();
    // Only the change from up to down latches, so repeating a down does not bring back a latch
    // that QueryKey has cleared.
    if (down && !sink.down[virtualKey]) sink.latched[virtualKey] = true;
    sink.down[virtualKey] = down;
}

}  // namespace

namespace win32 {
namespace InputSink {

void Attach() { ++TheSink().attached; }

void Detach() {
    Sink& sink = TheSink();
    if (sink.attached > 0) --sink.attached;
}

bool IsActive() { return TheSink().attached > 0; }

void SetScripted(bool scripted) { TheSink().scripted = scripted; }
bool IsScripted() { return TheSink().scripted; }

void SetKey(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey > 255) return;
    Set(virtualKey, down);
    if (const int generic = GenericModifier(virtualKey)) {
        const int left = generic == 0x10 ? 0xA0 : generic == 0x11 ? 0xA2 : 0xA4;
        // Either side holds the generic key: releasing 0xA0 while 0xA1 is down leaves 0x10 down.
        Set(generic, TheSink().down[left] || TheSink().down[left + 1]);
    }
}

void ClearKeys() {
    TheSink().down.reset();
    TheSink().latched.reset();
}

SHORT QueryKey(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    Sink& sink = TheSink();
    // A key pressed and released between two queries still gives 1; a held key gives the bits
    // 0x8001 first, then 0x8000.
    const int value = (sink.down[virtualKey] ? 0x8000 : 0) | (sink.latched[virtualKey] ? 1 : 0);
    sink.latched[virtualKey] = false;
    return static_cast<SHORT>(value);
}

void SetCursor(LONG x, LONG y) {
    TheSink().cursorX = x;
    TheSink().cursorY = y;
}

void GetCursor(LONG* x, LONG* y) {
    if (x) *x = TheSink().cursorX;
    if (y) *y = TheSink().cursorY;
}

void SetFocus(HWND window) { TheSink().focus = window; }
HWND GetFocus() { return TheSink().focus; }

}  // namespace InputSink
}  // namespace win32
