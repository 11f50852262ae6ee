/*
 * Feeds synthetic SDL events through the message pump and checks that window messages, the
 * asynchronous key state, the focus and the cursor agree. Events go into SDL's queue under the
 * test window's id; pumping turns them into messages for the recording procedure and updates the
 * input sink that the key queries read. The sink outlives a single test, so teardown clears its
 * keys. Tests that need a real window skip without a display.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "win32/inputsink.h"
#include "win32/keyboard.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

std::vector<MSG> g_messages;

// Keeps only the message and its wParam, then lets the default procedure handle it as usual.
LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {};
    msg.message = message;
    msg.wParam = wParam;
    g_messages.push_back(msg);
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Record;
        windowClass.lpszClassName = L"InputTest";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }
    void TearDown() override {
        // A test may have destroyed the window itself, hence the check that the handle is still
        // live. The window goes before its class is unregistered.
        if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
        UnregisterClassW(L"InputTest", nullptr);
        // The mouse test never releases its buttons; without this they would still be down for the
        // next test.
        win32::InputSink::ClearKeys();
    }
    bool MakeSdlWindow() {
        if (!Platform::EnsureVideo()) return false;
        m_window = CreateWindowExW(0, L"InputTest", L"Input", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                   nullptr, nullptr);
        return m_window != nullptr;
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    void Key(SDL_Scancode scancode, SDL_Keycode sym, bool down) {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // The window id ties the event to the test window, as it would be for real input.
        event.key.windowID = SDL_GetWindowID(Platform::GetSdlWindow(m_window));
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The wParam of the last key-down message.
    WPARAM LastKeyDown() const {
        // Searches from the newest message back and gives 0 if there is none. Messages of earlier
        // cases are still in the list, so a case that produced nothing would show the previous
        // case's code.
        for (auto it = g_messages.rbegin(); it != g_messages.rend(); ++it)
            if (it->message == WM_KEYDOWN || it->message == WM_SYSKEYDOWN) return it->wParam;
        return 0;
    }

    HWND m_window = nullptr;
};

TEST_F(WindowInputTest, KeyEventsGiveOneVirtualKeyInMessagesAndKeyState) {
    if (!MakeSdlWindow()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(win32::InputSink::IsActive());
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int vk;         // in GetAsyncKeyState
        int messageVk;  // in the key message
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', 'A'},
        {SDL_SCANCODE_Z, SDLK_z, 'Z', 'Z'},
        {SDL_SCANCODE_5, SDLK_5, '5', '5'},
        {SDL_SCANCODE_0, SDLK_0, '0', '0'},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT, VK_LEFT},
        {SDL_SCANCODE_UP, SDLK_UP, VK_UP, VK_UP},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, VK_RETURN},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE, VK_SPACE},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, VK_BACK},
        {SDL_SCANCODE_COMMA, SDLK_COMMA, VK_OEM_COMMA, VK_OEM_COMMA},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, VK_OEM_PERIOD, VK_OEM_PERIOD},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_LSHIFT, VK_SHIFT},
        // The physical Q key of a French layout types "a".
        {SDL_SCANCODE_Q, SDLK_a, 'A', 'A'},
        // A key whose character is no letter or digit stays by its physical key.
        {SDL_SCANCODE_1, SDLK_AMPERSAND, '1', '1'},
    };
    // Handles what the window's creation queued before the first key is pushed.
    Pump();
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::VirtualKeyFromScancode(c.scancode, c.sym), c.vk) << c.scancode;
        Key(c.scancode, c.sym, true);
        Pump();
        EXPECT_EQ(LastKeyDown(), static_cast<WPARAM>(c.messageVk)) << c.scancode;
        // Bit 0x8000 means down now and bit 0x0001 means pressed since the last query, so a fresh
        // press shows both.
        EXPECT_EQ(GetAsyncKeyState(c.vk) & 0x8001, 0x8001) << c.scancode;
        // The left Shift key must also count as the general Shift key, whose code the message
        // carries.
        if (c.vk == VK_LSHIFT) {
            EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
        }
        Key(c.scancode, c.sym, false);
        Pump();
        // Zero needs both bits clear: the release clears the high one, and the query above has
        // already used up the low one.
        EXPECT_EQ(GetAsyncKeyState(c.vk), 0) << c.scancode;
    }
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(WindowInputTest, MouseButtonsAreKeysAndTheFocusFollowsTheWindow) {
    if (!MakeSdlWindow()) GTEST_SKIP() << "no display";
    Pump();
    const struct {
        Uint8 button;
        int vk;
    } buttons[] = {{SDL_BUTTON_LEFT, VK_LBUTTON}, {SDL_BUTTON_RIGHT, VK_RBUTTON}, {SDL_BUTTON_MIDDLE, VK_MBUTTON},
                   {SDL_BUTTON_X1, VK_XBUTTON1},  {SDL_BUTTON_X2, VK_XBUTTON2}};
    // Only presses are sent, so the buttons accumulate; each is checked by its own code.
    for (const auto& b : buttons) {
        SDL_Event event = {};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = SDL_GetWindowID(Platform::GetSdlWindow(m_window));
        event.button.button = b.button;
        event.button.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Pump();
        EXPECT_EQ(GetAsyncKeyState(b.vk) & 0x8001, 0x8001) << int(b.button);
    }
    // Whether the window really gets the focus depends on the display, so the expected handle is
    // derived from SDL's own flag.
    const bool focused = (SDL_GetWindowFlags(Platform::GetSdlWindow(m_window)) & SDL_WINDOW_INPUT_FOCUS) != 0;
    EXPECT_EQ(GetForegroundWindow(), focused ? m_window : nullptr);
    // Destroying the window must leave the sink inactive and without a focus window.
    DestroyWindow(m_window);
    EXPECT_FALSE(win32::InputSink::IsActive());
    EXPECT_EQ(win32::InputSink::GetFocus(), nullptr);
}

TEST(ScreenToClient, TakesTheClientOriginAway) {
    // A headless handle needs no display, so this test does not skip.
    HWND window = Platform::CreateHeadlessHandle(100, 80);
    // SWP_NOSIZE makes the two zeros for the size ignored; only the origin moves to 30, 40.
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 30, 40, 0, 0, SWP_NOSIZE));
    // 35 - 30 gives 5 and 38 - 40 gives -2: a point outside the client area becomes negative and
    // is not clamped.
    POINT point = {35, 38};
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, -2);
    // GetCursorPos must return what was last written to the sink, in screen coordinates.
    win32::InputSink::SetCursor(7, 9);
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(point.y, 9);
    DestroyWindow(window);
    // A destroyed handle must make the conversion fail.
    EXPECT_FALSE(ScreenToClient(window, &point));
}

}  // namespace
