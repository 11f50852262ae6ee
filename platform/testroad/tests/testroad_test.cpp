/*
 * Tests scripted input from end to end: values go in through ScriptedInput, an InputScript or
 * TestRoad and are read back through the ordinary window, keyboard and pad calls. The fixture
 * supplies a headless window with the scripted source already running, while the tests of refused
 * scripts and variables do without it. Environment variables and the quit message are shared by
 * the whole process, so tests that touch them have to clean up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "testroad/inputscript.h"
#include "testroad/scriptedinput.h"
#include "testroad/testroad.h"
#include "testsupport/tempdir.h"
#include "win32/keyboard.h"
#include "window/windowhandle.h"
#include "window/winuser.h"
#include "xinput/xinput.h"

namespace {

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = Platform::CreateHeadlessHandle(320, 200);
        Platform::ScriptedInput::Start(m_window);
    }
    // The source is stopped while its window still exists. Clearing the quit message and the
    // variables keeps one test's settings from reaching the next; Stop does nothing if the test
    // has already stopped the source.
    void TearDown() override {
        Platform::ScriptedInput::Stop();
        DestroyWindow(m_window);
        Platform::ClearQuitMessage();
        for (const char* name : {"KELVO_FRAME_LIMIT", "KELVO_FIXED_STEP", "KELVO_INPUT_SCRIPT"}) unsetenv(name);
    }
    HWND m_window = nullptr;
};

TEST_F(ScriptedInputTest, FocusKeysMouseAndPadsReachThePlatformCalls) {
    EXPECT_EQ(GetForegroundWindow(), m_window);
    EXPECT_EQ(GetFocus(), m_window);
    Platform::ScriptedInput::SetKey('W', true);
    // Bit 15 says the key is down and bit 0 that it went down since the last query, so the first
    // query after the press must show both.
    EXPECT_EQ(GetAsyncKeyState('W') & 0x8001, 0x8001);
    // Moves the window off the desktop origin, so that a SetMouse that forgot to convert client to
    // desktop coordinates would fail the check below.
    ASSERT_TRUE(SetWindowPos(m_window, HWND_TOP, 50, 60, 0, 0, SWP_NOSIZE));
    Platform::ScriptedInput::SetMouse(10, -4);
    POINT point = {};
    ASSERT_TRUE(GetCursorPos(&point));
    ASSERT_TRUE(ScreenToClient(m_window, &point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, -4);
    Platform::ScriptedInput::SetClientSize(64, 48);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 64);
    Platform::ScriptedInput::SetPadConnected(2, true);
    // Both values lie outside the range of a SHORT and must come back as its limits rather than
    // wrapped. Stick 1 is the right one.
    Platform::ScriptedInput::SetPadStick(2, 1, 40000, -40000);
    XINPUT_STATE state;
    ASSERT_EQ(XInputGetState(2, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(state.Gamepad.sThumbRX, 32767);
    EXPECT_EQ(state.Gamepad.sThumbRY, -32768);
    Platform::ScriptedInput::SetFocus(false);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(ScriptedInputTest, AScriptPlaysOneFrameAtATime) {
    Platform::InputScript script;
    std::string error;
    // Frame 4 is listed before frame 3 on purpose: events play by frame number, not by their order
    // in the text. The key code is given once in hex and once in decimal, 0x41 and 65 both being
    // 'A'.
    ASSERT_TRUE(script.Parse("# the test road's script\n"
                             "2 key down 0x41\n"
                             "4 key up 65\n"
                             "3 pad 0 connect\n"
                             "5 pad 0 down a  # the A button\n"
                             "5 pad 0 trigger right 200\n"
                             "\n"
                             "6 focus off\n",
                             "road.txt", &error))
        << error;
    XINPUT_STATE state;
    struct Expected {
        bool keyDown;
        bool padConnected;
        WORD buttons;
        bool focused;
    };
    // One row for each frame from 1 to 6. Frame 1 has no events, and each later row keeps whatever
    // its own events did not change; for example, the pad stays connected from frame 3 on.
    const Expected frames[] = {
        {false, false, 0, true}, {true, false, 0, true}, {true, true, 0, true},
        {false, true, 0, true},  {false, true, XINPUT_GAMEPAD_A, true}, {false, true, XINPUT_GAMEPAD_A, false},
    };
    for (const Expected& e : frames) {
        const long frame = script.PlayNextFrame();
        // Tests only the down bit, because bit 0 is a latch that the query itself clears.
        EXPECT_EQ((GetAsyncKeyState('A') & 0x8000) != 0, e.keyDown) << frame;
        const DWORD result = XInputGetState(0, &state);
        EXPECT_EQ(result == ERROR_SUCCESS, e.padConnected) << frame;
        EXPECT_EQ(state.Gamepad.wButtons, e.buttons) << frame;
        EXPECT_EQ(GetForegroundWindow() == m_window, e.focused) << frame;
        EXPECT_EQ(GetFocus() == m_window, e.focused) << frame;
    }
    // The trigger set in frame 5 still holds after frame 6, as losing the focus does not reset the
    // pad.
    EXPECT_EQ(state.Gamepad.bRightTrigger, 200);
}

TEST(InputScriptErrors, ALineThatDoesNotParseIsRefusedWithItsNumber) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"0 key down 65", "frame"},
        {"100000001 focus on", "frame"},
        {"x key down 65", "frame"},
        {"3 key down 256", "virtual-key"},
        {"3 key down 0x", "virtual-key"},
        {"3 key push 65", "unknown event"},
        {"3 mouse down wheel", "mouse button"},
        {"3 pad 4 connect", "pad is not"},
        {"3 pad -1 connect", "pad is not"},
        {"3 pad 0 down q", "pad button"},
        {"3 pad 0 trigger left 256", "trigger"},
        {"3 pad 0 stick left 0 40000", "stick"},
        {"3 focus maybe", "unknown event"},
        {"3 key down 65 66", "unknown event"},
    };
    for (const auto& c : cases) {
        Platform::InputScript script;
        std::string error;
        // The bad line comes third, after a valid line and a blank one, so the expected
        // "bad.txt:3: " also proves that blank lines are counted.
        EXPECT_FALSE(script.Parse(std::string("1 focus on\n\n") + c.line + "\n", "bad.txt", &error)) << c.line;
        // rfind with position 0 matches only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("bad.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The valid first line must not survive either: a refused script is left with no events.
        EXPECT_TRUE(script.Empty());
    }
    Platform::InputScript script;
    std::string error;
    EXPECT_FALSE(script.Load("/nonexistent/road.txt", &error));
    EXPECT_EQ(error, "/nonexistent/road.txt: the input script cannot be read");
}

TEST_F(ScriptedInputTest, TheTestRoadStepsLimitsAndScripts) {
    // The fixture has already started the source; stopping it leaves TestRoad to start it by
    // itself.
    Platform::ScriptedInput::Stop();
    testsupport::TempDir temp;
    temp.Write("road.txt", "2 focus off\n");
    setenv("KELVO_FRAME_LIMIT", "3", 1);
    setenv("KELVO_FIXED_STEP", "0.025", 1);
    setenv("KELVO_INPUT_SCRIPT", (temp.Str() + "/road.txt").c_str(), 1);
    Platform::TestRoad road;
    std::string error;
    ASSERT_TRUE(road.Start(m_window, &error)) << error;
    EXPECT_EQ(GetForegroundWindow(), m_window);  // the script has not taken the focus yet
    // The fixed step replaces the 1.0 passed in.
    EXPECT_FLOAT_EQ(road.BeforeUpdate(1.0f), 0.025f);
    road.AfterUpdate();
    EXPECT_EQ(GetForegroundWindow(), m_window);
    road.BeforeUpdate(1.0f);
    // The second BeforeUpdate plays frame 2, which drops the focus.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    road.AfterUpdate();
    // Two of the three allowed updates are done, so the quit must not be posted until the next
    // one.
    EXPECT_FALSE(Platform::IsQuitPosted());
    road.BeforeUpdate(1.0f);
    road.AfterUpdate();
    EXPECT_TRUE(Platform::IsQuitPosted());
    road.Stop();
    EXPECT_FALSE(Platform::ScriptedInput::IsRunning());
}

TEST(TestRoadVariables, BadValuesAreRefusedAndNothingChanges) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"KELVO_FRAME_LIMIT", "0"},    {"KELVO_FRAME_LIMIT", "12x"},  {"KELVO_FIXED_STEP", "-1"},
        {"KELVO_FIXED_STEP", "fast"}, {"KELVO_FIXED_STEP", "nan"},   {"KELVO_INPUT_SCRIPT", "/nonexistent"},
    };
    for (const auto& c : cases) {
        setenv(c.name, c.value, 1);
        Platform::TestRoad road;
        std::string error;
        EXPECT_FALSE(road.Start(nullptr, &error)) << c.name << "=" << c.value;
        // Index 6 is the first letter after "KELVO_". It is 'I' only for the input script, whose
        // error names the path; the other errors name the variable.
        EXPECT_NE(error.find(c.name[6] == 'I' ? std::string(c.value) : std::string(c.name)), std::string::npos)
            << error;
        EXPECT_FALSE(Platform::ScriptedInput::IsRunning());
        // With no fixed step taken over, the caller's time step comes back unchanged.
        EXPECT_EQ(road.BeforeUpdate(0.5f), 0.5f);
        unsetenv(c.name);
    }
    Platform::TestRoad road;
    std::string error;
    // A null window will do here, since without a script the scripted source is not started.
    ASSERT_TRUE(road.Start(nullptr, &error));  // no variables: the program runs as it always does
    EXPECT_FALSE(road.HasScript());
    EXPECT_FALSE(road.HasFixedStep());
    EXPECT_EQ(road.GetFrameLimit(), 0);
}

}  // namespace
