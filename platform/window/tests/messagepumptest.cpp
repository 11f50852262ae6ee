/*
 * Checks the window layer's Win32 behaviour: creation messages, queue order, the translation of
 * SDL events, closing, placement, key codes and display modes. The fixture registers a class whose
 * procedure records each message, and its pump dispatches until the queue is empty or WM_QUIT
 * appears. Queue tests use the headless backend and run anywhere, while tests with a real SDL
 * window skip without a display. The quit message, the backend and the display modes are global to
 * the process, so they are reset around the tests that change them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "window/windowhandle.h"
#include "window/winuser.h"

#define WM_USER_TEST 0x0400

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_received.push_back({message, wParam, lParam});
    // The code 7 differs from the fixture's initial -1, so a test can tell that the quit came from
    // here.
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        // A quit left pending by earlier code would end this test's first pump too early.
        Platform::ClearQuitMessage();
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Record;
        windowClass.lpszClassName = L"PumpTest";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }
    void TearDown() override {
        if (m_window != nullptr && IsWindow(m_window)) {
            DestroyWindow(m_window);
        }
        UnregisterClassW(L"PumpTest", nullptr);
        // Destroying the window above runs Record, which posts a quit; it is cleared here so that
        // it does not leak into the next test.
        Platform::ClearQuitMessage();
        // Undoes the headless choice some tests make, since MakeSdlWindow relies on the SDL
        // backend.
        Platform::SetWindowBackend(Platform::WindowBackend::Sdl);
    }
    // A real SDL window; false (the test skips) without a display.
    bool MakeSdlWindow() {
        if (!Platform::EnsureVideo()) {
            return false;
        }
        m_window = CreateWindowExW(0, L"PumpTest", L"Pump", WS_OVERLAPPEDWINDOW, 100, 100, 320, 240, nullptr,
                                   nullptr, nullptr, nullptr);
        return m_window != nullptr;
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT belongs to no window, so it is kept as the exit code and not dispatched.
            // Without one, m_quitCode stays -1.
            if (msg.message == WM_QUIT) {
                m_quitCode = static_cast<int>(msg.wParam);
                break;
            }
            DispatchMessageW(&msg);
        }
    }
    // SDL_PushEvent takes a non-const pointer but copies the event into its queue, so a temporary
    // is fine.
    void Push(const SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&event)), 1); }
    SDL_Event WindowEvent(Uint8 kind) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(Platform::GetSdlWindow(m_window));
        event.window.event = kind;
        return event;
    }
    // The key symbol stays 0, so the scancode alone identifies the key.
    SDL_Event KeyEvent(SDL_Scancode scancode, Uint16 mod) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(Platform::GetSdlWindow(m_window));
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        return event;
    }
    bool Got(UINT message, WPARAM wParam) const {
        for (const Received& r : g_received) {
            if (r.message == message && r.wParam == wParam) {
                return true;
            }
        }
        return false;
    }

    HWND m_window = nullptr;
    int m_quitCode = -1;
};

TEST_F(MessagePumpTest, CreationAsksForLimitsThenCreates) {
    Platform::SetWindowBackend(Platform::WindowBackend::Headless);
    m_window = CreateWindowExW(0, L"pumptest", L"Pump", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);  // class names ignore letter case
    // Exactly two messages, in this order: the procedure can state its size limits before it hears
    // of the creation.
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_EQ(g_received[1].message, static_cast<UINT>(WM_CREATE));
    // An unregistered class must give a null handle and set the matching error code.
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(MessagePumpTest, QuitComesOutAfterTheQueueEmpties) {
    Platform::SetWindowBackend(Platform::WindowBackend::Headless);
    m_window = CreateWindowExW(0, L"PumpTest", L"Pump", 0, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PostMessageW(m_window, WM_USER_TEST, 1, 2));
    // Posted while a message is still waiting: the message must come out first, although the quit
    // is already pending.
    PostQuitMessage(3);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER_TEST));
    // Peeking without removal must leave the quit in place, so the next call sees it again.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    // Once removed, the quit is used up and the queue is empty.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessagePumpTest, SdlEventsBecomeWindowMessages) {
    if (!MakeSdlWindow()) {
        GTEST_SKIP() << "no display";
    }
    Pump();
    // Creation may already have sent size or activation messages; clearing them leaves only those
    // caused by the events pushed below.
    g_received.clear();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(WindowEvent(SDL_WINDOWEVENT_MAXIMIZED));
    Push(KeyEvent(SDL_SCANCODE_LALT, KMOD_LALT));
    Push(KeyEvent(SDL_SCANCODE_F4, KMOD_LALT));
    Push(KeyEvent(SDL_SCANCODE_A, KMOD_NONE));
    Pump();
    // The wParam tells the direction: 0 for losing the focus, 1 for gaining it.
    EXPECT_TRUE(Got(WM_ACTIVATEAPP, 0));
    EXPECT_TRUE(Got(WM_ACTIVATEAPP, 1));
    EXPECT_TRUE(Got(WM_SIZE, SIZE_MAXIMIZED));
    // With Alt involved the key arrives as a system key, and the left Alt scancode appears as the
    // general VK_MENU.
    EXPECT_TRUE(Got(WM_SYSKEYDOWN, VK_MENU));
    EXPECT_TRUE(Got(WM_KEYDOWN, 'A'));
    bool altF4 = false;
    for (const Received& r : g_received) {
        if (r.message == WM_SYSKEYDOWN && r.wParam == VK_F4) {
            // Bit 29 of lParam is the Win32 context code, set while Alt is held.
            altF4 = (static_cast<uint64_t>(r.lParam) & (1u << 29)) != 0;
        }
    }
    EXPECT_TRUE(altF4);
}

TEST_F(MessagePumpTest, CloseDestroysTheWindowAndQuits) {
    if (!MakeSdlWindow()) {
        GTEST_SKIP() << "no display";
    }
    Pump();
    // The whole chain is tested: the SDL event becomes WM_CLOSE, the default procedure destroys
    // the window, Record answers WM_DESTROY with a quit of 7, and Pump stores that code.
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Pump();
    EXPECT_TRUE(Got(WM_CLOSE, 0));
    EXPECT_TRUE(Got(WM_DESTROY, 0));
    EXPECT_FALSE(IsWindow(m_window));
    EXPECT_EQ(m_quitCode, 7);
    // The handle is already gone, so teardown has nothing left to destroy.
    m_window = nullptr;
}

TEST_F(MessagePumpTest, SdlWindowHasTheClientSizeAndPositionAsked) {
    if (!MakeSdlWindow()) {
        GTEST_SKIP() << "no display";
    }
    RECT client = {};
    ASSERT_TRUE(GetClientRect(m_window, &client));
    // A client rectangle starts at 0, 0, so right and bottom equal the width and height.
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    Platform::WindowPlacement placement;
    ASSERT_TRUE(Platform::GetWindowPlacement(m_window, &placement));
    // The procedure left the limits at zero: no minimum was set.
    EXPECT_LE(placement.minWidth, 1);
    // Without SWP_NOMOVE or SWP_NOSIZE the call moves the window and resizes it as well as showing
    // it.
    ASSERT_TRUE(SetWindowPos(m_window, HWND_NOTOPMOST, 0, 0, 400, 300, SWP_SHOWWINDOW));
    ASSERT_TRUE(Platform::GetWindowPlacement(m_window, &placement));
    EXPECT_TRUE(placement.visible);
    EXPECT_EQ(placement.width, 400);
    EXPECT_EQ(placement.height, 300);
}

TEST(VirtualKeys, ScancodesMapToWindowsCodes) {
    struct Case {
        SDL_Scancode scancode;
        int vk;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, 'A'},          {SDL_SCANCODE_Z, 'Z'},         {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_9, '9'},          {SDL_SCANCODE_F4, VK_F4},      {SDL_SCANCODE_F12, VK_F12},
        {SDL_SCANCODE_LALT, VK_LMENU},  {SDL_SCANCODE_RALT, VK_RMENU}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_UP, VK_UP},    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        // Called without a key symbol, so the scancode alone decides. An unknown scancode must
        // give 0.
        EXPECT_EQ(Platform::VirtualKeyFromScancode(c.scancode), c.vk) << c.scancode;
    }
}

TEST(DisplaySettings, InjectedModesInWindowsOrder) {
    // The first argument is the current mode, the list holds the modes to enumerate. Index 0 is
    // 640 wide, index 1 is 800, and index 2 is past the end and must fail.
    Platform::SetDisplayModes({1920, 1080, 32, 60}, {{640, 480, 32, 60}, {800, 600, 32, 60}});
    DEVMODEW mode = {};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, 1, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, 2, &mode));
    // Returns to the real modes, which the next test reads.
    Platform::UseSystemDisplayModes();
}

TEST(DisplaySettings, SystemModesRunSmallestFirst) {
    if (!Platform::EnsureVideo()) {
        GTEST_SKIP() << "no display";
    }
    DEVMODEW previous = {};
    DEVMODEW mode = {};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_GT(mode.dmPelsWidth, 0u);
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    // Enumeration ends at the first index without a mode.
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        if (i > 0) {
            // Compares areas and allows equality, since one size can be listed with several
            // refresh rates.
            EXPECT_GE(mode.dmPelsWidth * mode.dmPelsHeight, previous.dmPelsWidth * previous.dmPelsHeight);
        }
        previous = mode;
    }
}

}  // namespace
