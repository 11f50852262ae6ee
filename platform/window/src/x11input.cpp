/*
 * Polls the X server for keys, mouse buttons and the pointer and passes them to the input sink as
 * Windows virtual-key codes. Starting opens a connection of its own and translates the keyboard
 * layout into a table once; each poll then takes a snapshot, maps it through that table and
 * forwards only what changed. Stopping releases the keys still held, closes the connection and
 * detaches from the sink. All of this shares one static state, in which a non-null display means
 * started.
 */
#include "window/x11input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

#include "win32/inputsink.h"
#include "window/virtualkeys.h"

namespace Platform {
namespace {

struct X11Input {
    Display* display = nullptr;
    std::array<int, 256> keyCodes{};  // X key code -> virtual-key code
    std::array<bool, 256> down{};     // what this back end last wrote per virtual key
};

X11Input& TheInput() {
    static X11Input input;
    return input;
}

// Forwards a key only when its state differs from the last one written. A key held over three
// polls gives one SetKey with true, and its release one with false. Code 0, meaning no mapping,
// and codes above 255 are dropped before they index the array.
void Write(int virtualKey, bool down) {
    X11Input& input = TheInput();
    if (virtualKey <= 0 || virtualKey > 255) return;
    if (input.down[virtualKey] == down) return;
    input.down[virtualKey] = down;
    win32::InputSink::SetKey(virtualKey, down);
}

// Going through Write means that only keys this back end left down are released in the sink.
void ReleaseAll() {
    for (int key = 1; key < 256; ++key) Write(key, false);
}

// Traps the X errors of one request on this connection (a window gone
// between two polls) instead of the handler the toolkit installed.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Letters, digits, function keys and keypad digits are consecutive in both numberings, so an
// offset is enough: XK_c is 2 past XK_a and gives 'A' + 2 = 'C'. Both letter cases give the same
// code. A symbol without a counterpart gives 0.
int VirtualKeyFromKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<int>(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (keysym - XK_KP_0));
    switch (keysym) {
    // Without Num Lock the keypad digits carry these navigation symbols. They map to the digit on
    // the same key, so KP_End and KP_1 both give VK_NUMPAD0 + 1.
    case XK_KP_Insert: return VK_NUMPAD0;
    case XK_KP_End: return VK_NUMPAD0 + 1;
    case XK_KP_Down: return VK_NUMPAD0 + 2;
    case XK_KP_Next: return VK_NUMPAD0 + 3;
    case XK_KP_Left: return VK_NUMPAD0 + 4;
    case XK_KP_Begin: return VK_NUMPAD0 + 5;
    case XK_KP_Right: return VK_NUMPAD0 + 6;
    case XK_KP_Home: return VK_NUMPAD0 + 7;
    case XK_KP_Up: return VK_NUMPAD0 + 8;
    case XK_KP_Prior: return VK_NUMPAD0 + 9;
    case XK_Return: return VK_RETURN;
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: return VK_TAB;
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_space: return VK_SPACE;
    case XK_minus: return VK_OEM_MINUS;
    case XK_equal: return VK_OEM_PLUS;
    case XK_bracketleft: return VK_OEM_4;
    case XK_bracketright: return VK_OEM_6;
    case XK_backslash: return VK_OEM_5;
    case XK_semicolon: return VK_OEM_1;
    case XK_apostrophe: return VK_OEM_7;
    case XK_grave: return VK_OEM_3;
    case XK_comma: return VK_OEM_COMMA;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Pause: return VK_PAUSE;
    case XK_Insert: return VK_INSERT;
    case XK_Home: return VK_HOME;
    case XK_Prior: return VK_PRIOR;
    case XK_Delete: return VK_DELETE;
    case XK_End: return VK_END;
    case XK_Next: return VK_NEXT;
    case XK_Right: return VK_RIGHT;
    case XK_Left: return VK_LEFT;
    case XK_Down: return VK_DOWN;
    case XK_Up: return VK_UP;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Delete: return VK_DECIMAL;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Alt_L: return VK_LMENU;
    case XK_Alt_R: return VK_RMENU;
    // The AltGr key of many layouts, treated as the right Alt key.
    case XK_ISO_Level3_Shift: return VK_RMENU;
    default: return 0;
    }
}

bool StartX11Input() {
    X11Input& input = TheInput();
    if (input.display != nullptr) return true;
    // A null name makes Xlib use the DISPLAY environment variable, so that must be set before the
    // start.
    input.display = XOpenDisplay(nullptr);
    if (input.display == nullptr) return false;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(input.display, &first, &last);
    input.keyCodes.fill(0);
    for (int code = first; code <= last && code < 256; ++code) {
        // The symbol without modifiers names the physical key.
        input.keyCodes[code] = VirtualKeyFromKeysym(XkbKeycodeToKeysym(input.display, static_cast<KeyCode>(code), 0, 0));
    }
    // With all keys taken as up, the first poll reports every key already held as a new press.
    input.down.fill(false);
    // Attached only after the steps that can fail, so a failed start leaves nothing to detach.
    win32::InputSink::Attach();
    return true;
}

void StopX11Input() {
    X11Input& input = TheInput();
    if (input.display == nullptr) return;
    // Must come before the detach, so that the releases still reach an attached sink.
    ReleaseAll();
    XCloseDisplay(input.display);
    input.display = nullptr;
    win32::InputSink::Detach();
}

bool IsX11InputStarted() { return TheInput().display != nullptr; }

void PollX11Input() {
    X11Input& input = TheInput();
    // During scripted input the remembered states stay frozen; the first poll afterwards writes
    // the differences against them.
    if (input.display == nullptr || win32::InputSink::IsScripted()) return;
    char keys[32] = {};
    XQueryKeymap(input.display, keys);
    std::array<bool, 256> now{};
    for (int code = 0; code < 256; ++code) {
        // The server sends one bit per key code: code 38 is bit 6 of byte 4. Two codes with the
        // same virtual key, such as Return and KP_Enter, are merged, so the key stays down until
        // both are up. Unmapped codes land in slot 0, which the final loop skips.
        if ((keys[code / 8] >> (code % 8)) & 1) now[input.keyCodes[code]] = true;
    }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    // The call fails when the pointer is on another screen. The cursor then keeps its last
    // position and the buttons, still false in the snapshot, are released.
    if (XQueryPointer(input.display, DefaultRootWindow(input.display), &root, &child, &rootX, &rootY, &windowX,
                      &windowY, &mask)) {
        win32::InputSink::SetCursor(rootX, rootY);
        now[VK_LBUTTON] = (mask & Button1Mask) != 0;
        // X numbers the middle button 2 and the right button 3.
        now[VK_MBUTTON] = (mask & Button2Mask) != 0;
        now[VK_RBUTTON] = (mask & Button3Mask) != 0;
    }
    for (int key = 1; key < 256; ++key) Write(key, now[key]);
}

bool GetX11WindowOrigin(unsigned long window, int* x, int* y) {
    X11Input& input = TheInput();
    if (input.display == nullptr || window == 0) return false;
    Window child = 0;
    int originX = 0;
    int originY = 0;
    // The error handler is global to the process. Flushing first lets errors of earlier requests
    // reach the handler they belong to, and the second sync collects this request's errors before
    // that handler returns.
    XSync(input.display, False);
    auto* previous = XSetErrorHandler(&IgnoreErrors);
    const bool translated = XTranslateCoordinates(input.display, static_cast<Window>(window),
                                                  DefaultRootWindow(input.display), 0, 0, &originX, &originY, &child);
    XSync(input.display, False);
    XSetErrorHandler(previous);
    // On failure the outputs stay untouched; on success either of them may be null.
    if (!translated) return false;
    if (x) *x = originX;
    if (y) *y = originY;
    return true;
}

}  // namespace Platform
