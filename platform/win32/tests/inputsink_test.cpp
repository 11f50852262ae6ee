/*
 * Checks key states and window focus fed in through the input sink, as the Windows keyboard calls
 * report them. While the sink is attached, GetAsyncKeyState and GetForegroundWindow answer from
 * what was set; after Detach they no longer do. Queries change state, since each one takes the
 * pressed-once mark, so the order of checks matters.
 */
#include <gtest/gtest.h>

#include "win32/inputsink.h"
#include "win32/keyboard.h"

namespace {

namespace sink = win32::InputSink;

class InputSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink::Attach();
        sink::ClearKeys();
    }
    // The sink is shared by the whole process, so keys and focus are reset here or the next test
    // would start with them.
    void TearDown() override {
        sink::ClearKeys();
        sink::SetFocus(nullptr);
        sink::Detach();
    }
};

TEST_F(InputSinkTest, KeysReadDownAndOncePressed) {
    sink::SetKey('A', true);
    // The high bit means held down, the low bit pressed since the last query. The result is a
    // signed 16-bit value, so the mask removes the extended sign before comparing.
    EXPECT_EQ(GetAsyncKeyState('A') & 0xFFFF, 0x8001);
    EXPECT_EQ(GetAsyncKeyState('A') & 0xFFFF, 0x8000);  // the query took the latch
    sink::SetKey('A', false);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    // Tapped between two queries: read as pressed once.
    sink::SetKey(VK_ESCAPE, true);
    sink::SetKey(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    // These codes lie just outside 0 to 255; setting them must not make them read as pressed.
    sink::SetKey(256, true);
    sink::SetKey(-1, true);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
}

TEST_F(InputSinkTest, SidedModifiersSetTheGenericCode) {
    struct Case {
        int left, right, generic;
    };
    for (const Case& c : {Case{0xA0, 0xA1, 0x10}, Case{0xA2, 0xA3, 0x11}, Case{0xA4, 0xA5, 0x12}}) {
        sink::SetKey(c.left, true);
        sink::SetKey(c.right, true);
        EXPECT_EQ(GetAsyncKeyState(c.generic) & 0xFFFF, 0x8001) << c.generic;
        sink::SetKey(c.left, false);
        // The query before this took the pressed mark, so 0x8000 alone remains, kept up by the
        // right key.
        EXPECT_EQ(GetAsyncKeyState(c.generic) & 0xFFFF, 0x8000) << "the other side still holds it";
        sink::SetKey(c.right, false);
        EXPECT_EQ(GetAsyncKeyState(c.generic), 0);
    }
}

TEST_F(InputSinkTest, ForegroundIsTheSinksFocusWhileFed) {
    // The address of a local can serve as a window handle because it is just compared.
    int window = 0;
    sink::SetFocus(&window);
    EXPECT_EQ(GetForegroundWindow(), &window);
    sink::SetFocus(nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// Works without the fixture because it detaches in the middle. The key and the focus are left set
// on purpose, to show that they stop counting.
TEST(InputSinkDetached, TheTerminalAnswersAgain) {
    sink::Attach();
    sink::SetKey('Q', true);
    sink::SetFocus(reinterpret_cast<HWND>(1));
    sink::Detach();
    EXPECT_FALSE(sink::IsActive());
    win32::SetForegroundOverride(1);
    EXPECT_EQ(GetForegroundWindow(), GetConsoleWindow());
    win32::SetForegroundOverride(-1);
    EXPECT_EQ(GetAsyncKeyState('Q') & 0x8000, 0);  // a terminal never reports a key held down
    sink::ClearKeys();
    sink::SetFocus(nullptr);
}

}  // namespace
