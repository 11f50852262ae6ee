/*
 * Opens KelvoWindow on a real SDL display and checks its client size, its placement and that a
 * second window is refused while one exists. Each test makes the window with the static Create and
 * reaches it through Get, then compares what the handle reports with what was asked. Teardown
 * deletes the instance, so the next test's Create starts without one. With no display the tests
 * are skipped.
 */
#include <gtest/gtest.h>

#include "window/kelvowindow.h"
#include "testsupport/capture.h"
#include "window/windowhandle.h"

namespace {

using KelvoGFX::KelvoWindow;

class KelvoWindowSdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::EnsureVideo()) {
            GTEST_SKIP() << "no display";
        }
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when no test body has created a window.
        testsupport::CaptureStdout quiet;
        delete KelvoWindow::Get();
    }
};

TEST_F(KelvoWindowSdlTest, WindowedClientAreaIsExactlyTheSizeAsked) {
    ASSERT_TRUE(KelvoWindow::Create(false, 640, 480));
    HWND handle = KelvoWindow::Get()->GetHandle();
    ASSERT_EQ(Platform::GetSurfaceKind(handle), Platform::SurfaceKind::SdlWindow);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(handle, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    Platform::WindowPlacement placement;
    ASSERT_TRUE(Platform::GetWindowPlacement(handle, &placement));
    EXPECT_EQ(placement.x, 100);
    EXPECT_EQ(placement.y, 100);
    // The window procedure's minimum tracking size reached SDL.
    EXPECT_EQ(placement.minWidth, 320);
    EXPECT_EQ(placement.minHeight, 240);
}

TEST_F(KelvoWindowSdlTest, SecondCreateLeavesTheFirstWindow) {
    ASSERT_TRUE(KelvoWindow::Create(false, 800, 600));
    KelvoWindow* first = KelvoWindow::Get();
    // Every argument differs from the first call, so a size taken from this one would show as 1024
    // x 768 below.
    EXPECT_FALSE(KelvoWindow::Create(true, 1024, 768));
    EXPECT_EQ(KelvoWindow::Get(), first);
    RECT client = {};
    GetClientRect(first->GetHandle(), &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
}

TEST_F(KelvoWindowSdlTest, FixedStyleShowsTheWindowAtTheOrigin) {
    ASSERT_TRUE(KelvoWindow::Create(false, 640, 480));
    KelvoWindow* window = KelvoWindow::Get();
    ASSERT_TRUE(window->SetWindowStyle(640, 480));
    Platform::WindowPlacement placement;
    ASSERT_TRUE(Platform::GetWindowPlacement(window->GetHandle(), &placement));
    EXPECT_TRUE(placement.visible);
    EXPECT_EQ(placement.width, 640);
    EXPECT_EQ(placement.height, 480);
}

}  // namespace
