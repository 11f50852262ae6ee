/*
 * Checks console colours and cursor moves as the escape sequences that reach a terminal, then the
 * program path and Sleep. A pseudo-terminal of known size takes the place of standard output, and
 * Take returns what arrived since the previous call, so each expectation covers a single
 * operation. With output captured instead, the same console calls must fail and write nothing.
 */
#include "win32/consoletext.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "testsupport/capture.h"
#include "win32/module.h"
#include "win32/sleep.h"

namespace {

// Standard output on a pseudo-terminal for the test's lifetime.
class StdoutOnTerminal {
public:
    StdoutOnTerminal() {
        winsize size{};
        // A fixed size gives the buffer width check further down a known answer of 90 columns.
        size.ws_row = 24;
        size.ws_col = 90;
        if (openpty(&m_master, &m_slave, nullptr, nullptr, &size) != 0) return;
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        dup2(m_slave, STDOUT_FILENO);
        // A read with no data then returns at once instead of hanging the test.
        fcntl(m_master, F_SETFL, O_NONBLOCK);
    }
    ~StdoutOnTerminal() {
        std::fflush(stdout);
        // Flushing comes before this, so buffered text still goes to the terminal and not to the
        // restored output.
        if (m_saved >= 0) dup2(m_saved, STDOUT_FILENO), close(m_saved);
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
    }
    bool Ok() const { return m_saved >= 0; }

    // What reached the terminal since the last call.
    std::string Take() {
        // Text still in the stdio buffer has not reached the terminal and would show up in a later
        // call.
        std::fflush(stdout);
        std::string text;
        char buffer[256];
        pollfd fd{m_master, POLLIN, 0};
        while (poll(&fd, 1, 50) > 0) {
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    int m_saved = -1;
};

TEST(ConsoleText, ColoursAndCursorOnATerminal) {
    StdoutOnTerminal terminal;
    ASSERT_TRUE(terminal.Ok());
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // Console attributes use 1 for blue and 4 for red, while ANSI colours use 4 for blue and 1 for
    // red, so the two swap; intensity moves from the 30s to the 90s. Thus 12 = 8 + 4 is bright
    // red, 91, and 14 = 8 + 4 + 2 is bright yellow, 93. Attribute 7 is a plain reset.
    const std::pair<WORD, const char*> colours[] = {
        {7, "\x1b[0m"}, {10, "\x1b[0;92m"}, {12, "\x1b[0;91m"}, {14, "\x1b[0;93m"}, {8, "\x1b[0;90m"},
        {FOREGROUND_RED, "\x1b[0;31m"}, {FOREGROUND_BLUE | FOREGROUND_INTENSITY, "\x1b[0;94m"},
    };
    for (const auto& [attribute, sequence] : colours) {
        SCOPED_TRACE(attribute);
        EXPECT_TRUE(SetConsoleTextAttribute(out, attribute));
        EXPECT_EQ(terminal.Take(), sequence);
    }

    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(info.dwSize.X, 90);
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    const SHORT row = info.dwCursorPosition.Y;
    // Rows become relative moves: two above the reported row gives 2A, and column 0 needs just the
    // carriage return.
    EXPECT_TRUE(SetConsoleCursorPosition(out, COORD{0, static_cast<SHORT>(row - 2)}));
    EXPECT_EQ(terminal.Take(), "\r\x1b[2A");
    // The expected move is one row down, not three, so the target counts from the row reported
    // above and not from where the previous call went.
    EXPECT_TRUE(SetConsoleCursorPosition(out, COORD{3, static_cast<SHORT>(row + 1)}));
    EXPECT_EQ(terminal.Take(), "\r\x1b[1B\x1b[3C");
    EXPECT_FALSE(SetConsoleTextAttribute(GetStdHandle(STD_INPUT_HANDLE), 12)) << "input is no console output";
}

TEST(ConsoleText, NothingWhenOutputIsNotATerminal) {
    testsupport::CaptureStdout capture;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_FALSE(SetConsoleTextAttribute(out, 12));
    CONSOLE_SCREEN_BUFFER_INFO info;
    EXPECT_FALSE(GetConsoleScreenBufferInfo(out, &info));
    EXPECT_FALSE(SetConsoleCursorPosition(out, COORD{0, 0}));
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(GetStdHandle(12345), INVALID_HANDLE_VALUE);
}

TEST(Module, ProgramPath) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    char expected[MAX_PATH] = {};
    // readlink adds no terminator; the zeroed array and the size less one make sure there is one.
    ASSERT_GT(readlink("/proc/self/exe", expected, sizeof expected - 1), 0);
    EXPECT_STREQ(path, expected);

    char small[4];
    // Three characters and the terminator fit. The return value is then the buffer size, not the
    // number of characters copied, which is how a caller notices the cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u) << "cut to the buffer";
    EXPECT_EQ(std::string(small), std::string(expected, 3));
}

TEST(Sleep, WaitsAtLeastTheTime) {
    const auto before = std::chrono::steady_clock::now();
    Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
}

}  // namespace
