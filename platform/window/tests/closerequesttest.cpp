/*
 * Runs the close-request program against windows on a private X server and checks its exit code
 * and which windows were sent WM_DELETE_WINDOW. The fixture creates the windows and reads their
 * events over its own connection, while the program connects separately through DISPLAY.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ownxserver.h"

namespace {

// Gives the program's exit code, or -1 if the shell did not exit normally. The title is put in
// single quotes, so it must not contain one.
int CloseRequest(const std::string& title) {
    const int status = std::system((std::string(CLOSE_REQUEST_EXE) + " '" + title + "' 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CloseRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_server.Running()) GTEST_SKIP() << "Xvfb could not be started";
        // The server member is constructed before SetUp, so DISPLAY already names it.
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    }
    void TearDown() override {
        if (m_display) XCloseDisplay(m_display);
    }

    Window MakeWindow(const char* title, bool takesDelete) {
        const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 80, 0, 0, 0);
        XStoreName(m_display, window, title);
        if (takesDelete) XSetWMProtocols(m_display, window, &m_deleteWindow, 1);
        XMapWindow(m_display, window);
        // The window must exist on the server before another connection searches for it.
        XSync(m_display, False);
        return window;
    }

    // The windows that received a close request within a second.
    std::vector<Window> Asked() {
        std::vector<Window> asked;
        // The full second is always waited out, so a second or wrongly addressed request is caught
        // too.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ClientMessage &&
                    static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
                    asked.push_back(event.xclient.window);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return asked;
    }

    testsupport::OwnXServer m_server;
    Display* m_display = nullptr;
    Atom m_deleteWindow = 0;
};

TEST_F(CloseRequestTest, OnlyTheWindowWithTheExactTitleIsAskedToClose) {
    const Window target = MakeWindow("Vey Reactor - Valhalla", true);
    // One longer and one shorter title would expose matching by prefix or substring.
    MakeWindow("Vey Reactor - Valhalla 2", true);
    MakeWindow("Vey Reactor", true);
    EXPECT_EQ(CloseRequest("Vey Reactor - Valhalla"), 0);
    EXPECT_EQ(Asked(), std::vector<Window>{target});
}

TEST_F(CloseRequestTest, NoWindowToAskFails) {
    MakeWindow("Deaf", false);
    EXPECT_EQ(CloseRequest("Deaf"), 1);
    EXPECT_EQ(CloseRequest("Nobody"), 1);
    EXPECT_TRUE(Asked().empty());
    // An empty title has its own exit code, apart from the 1 for no window to ask.
    EXPECT_EQ(CloseRequest(""), 2);
}

}  // namespace
