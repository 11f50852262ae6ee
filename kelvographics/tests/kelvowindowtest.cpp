/*
 * Checks the process-wide window object against a headless backend, so no real desktop window is
 * needed. The tests create a window, send messages straight to its window procedure, and read the
 * outcome from the object, the handle's styles and the posted quit flag. At most one window object
 * exists at a time, so whatever creates one must delete it before the next Create. Expected texts
 * are exact, since creation and destruction report their failures on stderr and stdout.
 */
#include <gtest/gtest.h>

#include "delegate.h"
#include "window/kelvowindow.h"
#include "testsupport/capture.h"
#include "window/windowhandle.h"

namespace {

using KelvoGFX::KelvoWindow;

// Counters for the focus signals. They are global because the delegates are made from plain
// functions, which have no test object to store into; SetUp sets them back to zero.
int g_gained = 0;
int g_lost = 0;
void CountGained() { ++g_gained; }
void CountLost() { ++g_lost; }

// Gives each test the headless backend, a cleared quit flag and no leftover window, and restores
// the SDL backend afterwards.
class KelvoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetWindowBackend(Platform::WindowBackend::Headless);
        Platform::ClearQuitMessage();
        g_gained = g_lost = 0;
    }
    // The window is deleted while the headless backend that made its handle is still active.
    // Deleting null does nothing, so tests that already removed their window are fine. The quit
    // flag is cleared last because handling WM_DESTROY posts a quit.
    void TearDown() override {
        {
            testsupport::CaptureStdout quiet;
            delete KelvoWindow::Get();
        }
        Platform::ClearQuitMessage();
        Platform::SetWindowBackend(Platform::WindowBackend::Sdl);
    }
    // The returned window is not owned by the caller; TearDown deletes whatever Get still returns.
    // The checks are EXPECT because the fatal ASSERT forms cannot be used in a function that
    // returns a value.
    KelvoWindow* CreateWindowed(int width = 640, int height = 480) {
        EXPECT_TRUE(KelvoWindow::Create(false, width, height));
        KelvoWindow* window = KelvoWindow::Get();
        EXPECT_NE(window, nullptr);
        return window;
    }
};

// Both kinds of window are made at 640 by 480, and that size is the client area, without borders
// or title bar.
TEST_F(KelvoWindowTest, WindowedAndFullScreenWindowsGetTheirStyles) {
    struct Case {
        bool fullscreen;
        DWORD style;
        DWORD exStyle;
        int x, y;
    };
    const Case cases[] = {
        {false, 0x00CF0000, 0x310, 100, 100},
        {true, 0x80000008, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullscreen);
        ASSERT_TRUE(KelvoWindow::Create(c.fullscreen, 640, 480));
        KelvoWindow* window = KelvoWindow::Get();
        ASSERT_NE(window->GetHandle(), nullptr);
        EXPECT_EQ(window->IsFullscreen(), c.fullscreen);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->GetHandle(), GWL_STYLE)), c.style);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->GetHandle(), GWL_EXSTYLE)), c.exStyle);
        Platform::WindowPlacement placement;
        ASSERT_TRUE(Platform::GetWindowPlacement(window->GetHandle(), &placement));
        EXPECT_EQ(placement.x, c.x);
        EXPECT_EQ(placement.y, c.y);
        RECT client = {};
        GetClientRect(window->GetHandle(), &client);
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, 480);
        EXPECT_FALSE(placement.visible);  // shown by the device, not here
        EXPECT_TRUE(window->HasFocus());
        EXPECT_FALSE(window->HasSizeChanged());
        testsupport::CaptureStdout out;
        // The delete ends the pass: it clears the instance that Get returns, without which the
        // next Create would be refused.
        delete window;
        EXPECT_EQ(out.Text(), "Success destroying window!\n");
        EXPECT_EQ(KelvoWindow::Get(), nullptr);
    }
}

// The second call asks for another mode and size, so any part of it taking effect would show in
// the width or the style.
TEST_F(KelvoWindowTest, SecondCreateChangesNothing) {
    KelvoWindow* first = CreateWindowed(800, 600);
    HWND handle = first->GetHandle();
    EXPECT_FALSE(KelvoWindow::Create(true, 320, 240));
    EXPECT_EQ(KelvoWindow::Get(), first);
    EXPECT_EQ(first->GetHandle(), handle);
    EXPECT_EQ(first->GetClientWidth(), 800);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE)), 0x00CF0000u);
}

// Runs each message through the window procedure and checks its return value and whether it posts
// a quit. The rows without a window cover messages that arrive while no window object exists, when
// the procedure must not touch one.
TEST_F(KelvoWindowTest, WindowProcedureTable) {
    struct Case {
        const char* name;
        bool withWindow;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        bool quits;
    };
    // Bit 29 of lParam, 0x20000000, is the flag Windows sets on a key message while Alt is held.
    // The F4 row with lParam 0 shows that the key alone does not quit.
    const LPARAM alt = static_cast<LPARAM>(1) << 29;
    const Case cases[] = {
        {"create", true, WM_CREATE, 0, 0, 0, false},
        {"destroy", true, WM_DESTROY, 0, 0, 0, true},
        {"alt", true, WM_SYSKEYDOWN, VK_MENU, alt, 0, false},
        {"left alt", true, WM_SYSKEYDOWN, VK_LMENU, alt, 0, false},
        {"right alt", true, WM_SYSKEYDOWN, VK_RMENU, alt, 0, false},
        {"alt+f4", true, WM_SYSKEYDOWN, VK_F4, alt, 0, true},
        {"f4", true, WM_SYSKEYDOWN, VK_F4, 0, 0, false},
        {"other key", true, WM_SYSKEYDOWN, 'A', alt, 0, false},
        {"sizing", true, WM_SIZING, 0, 0, 1, false},
        {"sizing without window", false, WM_SIZING, 0, 0, 1, false},
        {"size without window", false, WM_SIZE, SIZE_RESTORED, 0, 0, false},
        {"activate without window", false, WM_ACTIVATEAPP, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND handle = nullptr;
        if (c.withWindow) {
            handle = CreateWindowed()->GetHandle();
        } else {
            // A bare handle, with no window object behind it, so Get returns null during the call.
            handle = Platform::CreateHeadlessHandle(640, 480);
        }
        // Cleared after the window is made, so a quit found below can only come from the message
        // under test.
        Platform::ClearQuitMessage();
        EXPECT_EQ(KelvoWindow::WindowProc(handle, c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(Platform::IsQuitPosted(), c.quits);
        if (c.withWindow) {
            testsupport::CaptureStdout quiet;
            delete KelvoWindow::Get();
        } else {
            DestroyWindow(handle);
        }
    }
}

// The procedure writes its answer into the structure that lParam points to, so limits starts
// zeroed and each checked value must have been filled in. The upper limit follows the system
// metrics and is not a fixed number.
TEST_F(KelvoWindowTest, TrackingSizeNeverBelow320By240) {
    KelvoWindow* window = CreateWindowed();
    MINMAXINFO limits = {};
    EXPECT_EQ(KelvoWindow::WindowProc(window->GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)),
              0);
    EXPECT_EQ(limits.ptMinTrackSize.x, 320);
    EXPECT_EQ(limits.ptMinTrackSize.y, 240);
    EXPECT_EQ(limits.ptMaxTrackSize.x, GetSystemMetrics(SM_CXMAXTRACK));
    EXPECT_EQ(limits.ptMaxTrackSize.y, GetSystemMetrics(SM_CYMAXTRACK));
}

TEST_F(KelvoWindowTest, MaximiseAndRestoreTrackTheClientSize) {
    KelvoWindow* window = CreateWindowed();
    HWND handle = window->GetHandle();

    // The size is set on the handle first, and the message then carries 0 in lParam. The 1280 by
    // 1000 read back therefore comes from the client area and not from the message.
    Platform::SetHeadlessClientSize(handle, 1280, 1000);
    EXPECT_EQ(KelvoWindow::WindowProc(handle, WM_SIZE, SIZE_MAXIMIZED, 0), 0);
    EXPECT_TRUE(window->IsMaximised());
    EXPECT_TRUE(window->HasSizeChanged());
    EXPECT_EQ(window->GetClientWidth(), 1280);
    EXPECT_EQ(window->GetClientHeight(), 1000);
    // While maximised the windowed style keeps WS_MAXIMIZE.
    EXPECT_TRUE(window->SetWindowStyle(1280, 1000));
    // WS_VISIBLE is masked out so that only the other style bits are compared.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE)) & ~static_cast<DWORD>(WS_VISIBLE), 0x05CB0000u);

    Platform::SetHeadlessClientSize(handle, 640, 480);
    EXPECT_EQ(KelvoWindow::WindowProc(handle, WM_SIZE, SIZE_RESTORED, 0), 0);
    EXPECT_FALSE(window->IsMaximised());
    EXPECT_EQ(window->GetClientWidth(), 640);
    EXPECT_TRUE(window->SetWindowStyle(640, 480));
    // Lower than the maximised value by 0x01000000, which is the WS_MAXIMIZE bit; the remaining
    // bits are the same.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE)) & ~static_cast<DWORD>(WS_VISIBLE), 0x04CB0000u);
    Platform::WindowPlacement placement;
    Platform::GetWindowPlacement(handle, &placement);
    EXPECT_TRUE(placement.visible);
    // SetWindowStyle shows the window and moves it to the origin, while a new windowed one starts
    // hidden at 100, 100.
    EXPECT_EQ(placement.x, 0);
    EXPECT_EQ(placement.y, 0);

    // Minimising is left to the default handling and changes no flag.
    EXPECT_EQ(KelvoWindow::WindowProc(handle, WM_SIZE, SIZE_MINIMIZED, 0), 0);
    EXPECT_FALSE(window->IsMaximised());
}

// WM_SIZING can arrive without the size having changed, so the first message, still at 640 by 480,
// must leave the flag clear. Only the drop from 480 to 400 sets it. Both calls return 1.
TEST_F(KelvoWindowTest, SizingTracksOnlyARealChange) {
    KelvoWindow* window = CreateWindowed();
    EXPECT_EQ(KelvoWindow::WindowProc(window->GetHandle(), WM_SIZING, 0, 0), 1);
    EXPECT_FALSE(window->HasSizeChanged());
    Platform::SetHeadlessClientSize(window->GetHandle(), 640, 400);
    EXPECT_EQ(KelvoWindow::WindowProc(window->GetHandle(), WM_SIZING, 0, 0), 1);
    EXPECT_TRUE(window->HasSizeChanged());
    EXPECT_EQ(window->GetClientHeight(), 400);
}

// A new window starts with focus, so losing it comes first. wParam 0 means deactivated and 1
// activated, and each message raises its own signal exactly once.
TEST_F(KelvoWindowTest, ActivationRaisesTheFocusSignals) {
    KelvoWindow* window = CreateWindowed();
    window->OnFocusGained.Connect(KUTL::MakeDelegate(&CountGained));
    window->OnFocusLost.Connect(KUTL::MakeDelegate(&CountLost));
    KelvoWindow::WindowProc(window->GetHandle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(window->HasFocus());
    EXPECT_EQ(g_lost, 1);
    KelvoWindow::WindowProc(window->GetHandle(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(window->HasFocus());
    EXPECT_EQ(g_gained, 1);
}

TEST_F(KelvoWindowTest, FailuresAreReportedAndLeaveNoHandle) {
    // The class name already taken: the registration fails, the window is not made.
    WNDCLASSEXW taken = {};
    // RegisterClassExW refuses a structure whose cbSize is not set.
    taken.cbSize = sizeof(taken);
    taken.lpfnWndProc = &DefWindowProcW;
    taken.lpszClassName = L"Tamsel";
    ASSERT_NE(RegisterClassExW(&taken), 0);
    {
        testsupport::CaptureStderr err;
        // Create returns true although no window was made: the result says that the object exists,
        // so callers must check GetHandle as well. Code 1410 is the Windows error for a class that
        // already exists.
        EXPECT_TRUE(KelvoWindow::Create(false, 640, 480));
        EXPECT_EQ(err.Text(), "Error: Could not set window style! Code: 1410");
    }
    KelvoWindow* window = KelvoWindow::Get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetHandle(), nullptr);
    // With no handle, styling fails with false instead of acting on null.
    EXPECT_FALSE(window->SetWindowStyle(640, 480));
    {
        testsupport::CaptureStdout out;
        delete window;
        // 1400 is the Windows error for an invalid window handle, the result of destroying a
        // window that was never made.
        EXPECT_EQ(out.Text(), "Failed to destroy window! Error code: 1400\n");
    }
    // The class stays with the one who registered it.
    EXPECT_TRUE(UnregisterClassW(L"Tamsel", nullptr));

    // A window that cannot be made (no client area) reports the error code.
    {
        testsupport::CaptureStderr err;
        // A width of 0 gets past the class registration and fails at making the window, with 87,
        // the Windows error for an invalid parameter.
        EXPECT_TRUE(KelvoWindow::Create(false, 0, 480));
        EXPECT_EQ(err.Text(), "hWnd: 87");
    }
    EXPECT_EQ(KelvoWindow::Get()->GetHandle(), nullptr);
    {
        testsupport::CaptureStdout quiet;
        delete KelvoWindow::Get();
    }
    // That window had registered the class and takes it away with it.
    EXPECT_FALSE(UnregisterClassW(L"Tamsel", nullptr));
}

// The instance is process-wide: the three cases run in this order.
TEST_F(KelvoWindowTest, ApplicationInstanceIsSetOnce) {
    // Only the addresses of these two variables matter; they stand for two different instances.
    int first = 0;
    int other = 0;
    KelvoWindow::SetApplicationInstance(&first);
    {
        testsupport::CaptureStdout out;
        // Repeating the same instance is only a warning on stdout, while a different one below is
        // an error on stderr.
        KelvoWindow::SetApplicationInstance(&first);
        EXPECT_EQ(out.Text(), "Warning: Redundant call to SetApplicationInstance!\n");
    }
    {
        testsupport::CaptureStderr err;
        KelvoWindow::SetApplicationInstance(&other);
        EXPECT_EQ(err.Text(), "Error: SetApplicationInstance called with invalid hInst!");
    }
}

}  // namespace
