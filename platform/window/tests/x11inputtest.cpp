/*
 * Tests the X11 input back end in two stages. First the key symbol table is compared with the
 * window layer's scancode table, which must give the same virtual key for the same physical key.
 * Then xdotool presses keys and buttons on a private X server, and the result is read back through
 * a poll and the input sink, covering the whole path from server to key state.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "win32/inputsink.h"
#include "window/virtualkeys.h"
#include "window/windowhandle.h"
#include "window/x11input.h"

#include "ownxserver.h"

namespace {

struct KeyPair {
    const char* x11;  // X11 key symbol name
    const char* sdl;  // SDL scancode name of the same physical key
};

// Every key both tables know, by each library's own name for it.
const KeyPair kPairs[] = {
    {"Return", "Return"}, {"KP_Enter", "Keypad Enter"}, {"Escape", "Escape"}, {"BackSpace", "Backspace"},
    {"Tab", "Tab"}, {"space", "Space"}, {"minus", "-"}, {"equal", "="}, {"bracketleft", "["},
    {"bracketright", "]"}, {"backslash", "\\"}, {"semicolon", ";"}, {"apostrophe", "'"}, {"grave", "`"},
    {"comma", ","}, {"period", "."}, {"slash", "/"}, {"Caps_Lock", "CapsLock"}, {"Pause", "Pause"},
    {"Insert", "Insert"}, {"Home", "Home"}, {"Prior", "PageUp"}, {"Delete", "Delete"}, {"End", "End"},
    {"Next", "PageDown"}, {"Right", "Right"}, {"Left", "Left"}, {"Down", "Down"}, {"Up", "Up"},
    {"KP_Divide", "Keypad /"}, {"KP_Multiply", "Keypad *"}, {"KP_Subtract", "Keypad -"}, {"KP_Add", "Keypad +"},
    {"KP_Decimal", "Keypad ."}, {"KP_Delete", "Keypad ."}, {"Control_L", "Left Ctrl"},
    {"Control_R", "Right Ctrl"}, {"Shift_L", "Left Shift"}, {"Shift_R", "Right Shift"}, {"Alt_L", "Left Alt"},
    {"Alt_R", "Right Alt"}, {"KP_0", "Keypad 0"}, {"KP_Insert", "Keypad 0"}, {"KP_1", "Keypad 1"},
    {"KP_End", "Keypad 1"}, {"KP_5", "Keypad 5"}, {"KP_Begin", "Keypad 5"}, {"KP_9", "Keypad 9"},
    {"KP_Prior", "Keypad 9"},
};

// The symbol is passed as 0, so the code comes from the physical key alone. A misspelled name is
// reported here by name, not just as a mismatch later.
int SdlCode(const char* name) {
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name);
    EXPECT_NE(scancode, SDL_SCANCODE_UNKNOWN) << name;
    return Platform::VirtualKeyFromScancode(scancode, 0);
}

int X11Code(const char* name) {
    const KeySym keysym = XStringToKeysym(name);
    EXPECT_NE(keysym, static_cast<KeySym>(NoSymbol)) << name;
    return Platform::VirtualKeyFromKeysym(keysym);
}

TEST(X11KeyTable, GivesTheWindowLayersCodeForEveryKeyBothKnow) {
    for (const KeyPair& pair : kPairs) {
        EXPECT_EQ(X11Code(pair.x11), SdlCode(pair.sdl)) << pair.x11;
        // Two tables that both lacked the key would agree on 0, so equality alone is not enough.
        EXPECT_NE(X11Code(pair.x11), 0) << pair.x11;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string lower(1, c);
        // SDL names letter keys in upper case, so both X11 cases are compared with that one name.
        const std::string upper(1, static_cast<char>(c - 'a' + 'A'));
        EXPECT_EQ(X11Code(lower.c_str()), SdlCode(upper.c_str())) << lower;
        EXPECT_EQ(X11Code(upper.c_str()), SdlCode(upper.c_str())) << upper;
    }
    for (char c = '0'; c <= '9'; ++c) {
        const std::string digit(1, c);
        EXPECT_EQ(X11Code(digit.c_str()), SdlCode(digit.c_str())) << digit;
    }
    for (int f = 1; f <= 12; ++f) {
        const std::string name = "F" + std::to_string(f);
        EXPECT_EQ(X11Code(name.c_str()), SdlCode(name.c_str())) << name;
    }
    // A key neither gives a code.
    EXPECT_EQ(X11Code("Menu"), 0);
    EXPECT_EQ(SdlCode("Application"), 0);
}

// True only if xdotool ran and exited with 0; a missing tool therefore fails the assertion that
// uses it.
bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// Polls before reading, because the sink changes only when the back end is polled. Bit 0x8000 is
// the one for a key that is down.
bool Down(int virtualKey) {
    Platform::PollX11Input();
    return (win32::InputSink::QueryKey(virtualKey) & 0x8000) != 0;
}

TEST(X11Input, KeysAndButtonsPressedOnTheServerReadAsTheirCodes) {
    // Must be created before the start, which opens the display named by DISPLAY.
    testsupport::OwnXServer server;
    if (!server.Running()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(Platform::StartX11Input());
    EXPECT_TRUE(win32::InputSink::IsActive());
    const char* keys[] = {"a", "z", "0", "9", "F1", "F12", "Return", "Escape", "BackSpace", "Tab", "space",
                          "minus", "slash", "Left", "Up", "Prior", "Delete", "KP_Add", "KP_End", "Shift_L",
                          "Control_R", "Alt_L"};
    for (const char* key : keys) {
        const int code = X11Code(key);
        // Seeing the key up first proves that the press below, not an earlier key, sets it.
        EXPECT_FALSE(Down(code)) << key;
        ASSERT_TRUE(Xdotool(std::string("keydown ") + key));
        EXPECT_TRUE(Down(code)) << key;
        ASSERT_TRUE(Xdotool(std::string("keyup ") + key));
        EXPECT_FALSE(Down(code)) << key;
    }

    ASSERT_TRUE(Xdotool("mousemove 40 30"));
    // The pointer position also reaches the sink only through a poll.
    Platform::PollX11Input();
    LONG x = 0;
    LONG y = 0;
    win32::InputSink::GetCursor(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    // X counts left, middle, right as 1, 2, 3, so button 3 is the right one.
    const std::pair<const char*, int> buttons[] = {{"1", VK_LBUTTON}, {"3", VK_RBUTTON}, {"2", VK_MBUTTON}};
    for (const auto& [button, code] : buttons) {
        ASSERT_TRUE(Xdotool(std::string("mousedown ") + button));
        EXPECT_TRUE(Down(code)) << button;
        ASSERT_TRUE(Xdotool(std::string("mouseup ") + button));
        EXPECT_FALSE(Down(code)) << button;
    }

    // Scripted input is left alone.
    ASSERT_TRUE(Xdotool("keydown b"));
    win32::InputSink::SetScripted(true);
    // The key is held on the server, yet the poll returns early and the sink still shows it up.
    EXPECT_FALSE(Down('B'));
    win32::InputSink::SetScripted(false);
    // The first poll after scripting catches up with the held key.
    EXPECT_TRUE(Down('B'));
    // Stopped on purpose while b is still held: the check below shows that stopping releases keys
    // in the sink.
    Platform::StopX11Input();
    EXPECT_FALSE(win32::InputSink::IsActive());
    EXPECT_FALSE(win32::InputSink::QueryKey('B') & 0x8000);
    Xdotool("keyup b");
}

}  // namespace
