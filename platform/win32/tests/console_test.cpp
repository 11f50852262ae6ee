/*
 * Checks that one console at most exists at a time and that its title is written as an escape
 * sequence only when standard output is a terminal. The title test compares captured output, which
 * must stay empty, with a pseudo-terminal whose master side gives back the bytes that were sent.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "testsupport/capture.h"
#include "win32/console.h"

namespace {

// Points standard output at a fresh pseudo-terminal for the object's lifetime.
class StdoutOnTerminal {
public:
    StdoutOnTerminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
        int slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        termios mode;
        tcgetattr(slave, &mode);
        // Raw mode turns off output processing, so the master reads exactly the bytes that were
        // written.
        cfmakeraw(&mode);
        tcsetattr(slave, TCSANOW, &mode);
        // Text buffered before the switch must go to the old output, not into the terminal under
        // test.
        fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
    }
    ~StdoutOnTerminal() {
        if (m_saved >= 0) {
            fflush(stdout);
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
        }
        if (m_master >= 0) close(m_master);
    }
    bool Ok() const { return m_saved >= 0; }
    std::string Read() {
        std::string out;
        pollfd entry{m_master, POLLIN, 0};
        char buffer[256];
        // Reading stops after 50 ms without data, so an expected empty result costs one such wait.
        while (poll(&entry, 1, 50) > 0) {
            ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got <= 0) break;
            out.append(buffer, static_cast<size_t>(got));
        }
        return out;
    }

private:
    int m_master = -1;
    // Copy of the original standard output. It stays -1 when the setup stops early, which makes Ok
    // false and leaves the destructor nothing to restore.
    int m_saved = -1;
};

}  // namespace

// The console belongs to the whole process, so each test frees what it allocates; one left over
// would break the first check here.
TEST(Console, OneAtATime) {
    EXPECT_FALSE(SetConsoleTitleW(L"DEBUG")) << "no console yet";
    EXPECT_FALSE(FreeConsole());
    ASSERT_TRUE(AllocConsole());
    EXPECT_FALSE(AllocConsole());
    EXPECT_TRUE(FreeConsole());
    EXPECT_FALSE(FreeConsole());
    EXPECT_TRUE(AllocConsole()) << "can be allocated again";
    EXPECT_TRUE(FreeConsole());
}

TEST(Console, TitleOnlyOnATerminal) {
    ASSERT_TRUE(AllocConsole());
    {
        testsupport::CaptureStdout capture;
        EXPECT_TRUE(SetConsoleTitleW(L"DEBUG"));
        // The call succeeds without a terminal, yet no escape sequence may end up in redirected
        // output.
        EXPECT_EQ(capture.Text(), "");
    }
    {
        StdoutOnTerminal terminal;
        ASSERT_TRUE(terminal.Ok());
        EXPECT_TRUE(SetConsoleTitleW(L"DEBUG"));
        EXPECT_EQ(terminal.Read(), "\033]0;DEBUG\007");
        // Control characters cannot end the sequence early; others are UTF-8.
        EXPECT_TRUE(SetConsoleTitleW(L"a\007b\033c\u00e9"));
        EXPECT_EQ(terminal.Read(), "\033]0;abc\xc3\xa9\007");
    }
    EXPECT_TRUE(FreeConsole());
}
