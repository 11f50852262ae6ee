/*
 * Answers key and console window queries from the controlling terminal, or from InputSink while
 * that is active. GetAsyncKeyState drains the waiting bytes into a set of pressed keys and removes
 * the key asked for, so a press is reported once. The first such poll from the foreground switches
 * the terminal to unbuffered input, and exit and signal handlers put the saved modes back. _getch
 * works apart from this, on standard input, and restores the modes before it returns.
 */
#include "win32/keyboard.h"

#include "win32/inputsink.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <termios.h>
#include <unistd.h>

namespace {

struct Terminal {
    int m_fd = -1;
    bool m_unbuffered = false;
    termios m_saved{};
    std::set<int> m_pressed;
};

Terminal& TheTerminal() {
    static Terminal terminal;
    return terminal;
}

// Negative asks the terminal, 0 reports no foreground window, and a positive value reports the
// console window.
int g_foregroundOverride = -1;
std::once_flag g_restoreRegistered;

int TerminalFd() {
    Terminal& t = TheTerminal();
    // A failed open leaves -1, so the next call tries again. O_NONBLOCK lets PollTerminal stop
    // when no byte is waiting.
    if (t.m_fd < 0) t.m_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return t.m_fd;
}

void RestoreTerminal() {
    Terminal& t = TheTerminal();
    if (t.m_unbuffered) tcsetattr(t.m_fd, TCSANOW, &t.m_saved);
    t.m_unbuffered = false;
}

// A signal that ends the process gives the terminal back its echo first.
void RestoreAndRaise(int signal) {
    Terminal& t = TheTerminal();
    if (t.m_unbuffered) tcsetattr(t.m_fd, TCSANOW, &t.m_saved);
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its own handler runs, so the default action takes place once
    // this handler returns.
    std::raise(signal);
}

void RestoreOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        // A signal the program already handles or ignores keeps its setting.
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = RestoreAndRaise;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

// Switches the terminal to unbuffered input without echo, again when a shell
// restored its modes while the process was stopped.
void MakeUnbuffered(int fd) {
    Terminal& t = TheTerminal();
    termios current{};
    if (tcgetattr(fd, &current) != 0) return;
    if (t.m_unbuffered && !(current.c_lflag & (ICANON | ECHO))) return;
    // Saved on the first switch only, so that a repeat does not replace the modes to restore.
    if (!t.m_unbuffered) t.m_saved = current;
    termios raw = current;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return;
    t.m_unbuffered = true;
    std::call_once(g_restoreRegistered, [] {
        std::atexit(RestoreTerminal);
        RestoreOnSignals();
    });
}

// Reads every byte waiting on the terminal into the set of pressed keys. An
// escape that starts a key sequence (arrows, function keys) is not Escape.
void PollTerminal(int fd) {
    unsigned char buffer[64];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            const unsigned char c = buffer[i];
            if (c == 0x1B) {
                // Skips the sequence when its bytes came in the same read: for ESC [ A, i stops on
                // the A and the loop steps past it.
                if (i + 1 < n && (buffer[i + 1] == '[' || buffer[i + 1] == 'O')) {
                    i += 2;
                    while (i < n && !(buffer[i] >= 0x40 && buffer[i] <= 0x7E)) ++i;
                    continue;
                }
                TheTerminal().m_pressed.insert(VK_ESCAPE);
            } else if (std::isalnum(c)) {
                // Letter key codes are the upper-case characters, so 'a' and 'A' both record 0x41.
                TheTerminal().m_pressed.insert(std::toupper(c));
            }
        }
    }
}

}  // namespace

HWND GetConsoleWindow() {
    const int fd = TerminalFd();
    // One is added so that descriptor 0 does not look like a null window.
    return fd < 0 ? nullptr : reinterpret_cast<HWND>(static_cast<intptr_t>(fd + 1));
}

HWND GetForegroundWindow() {
    if (win32::InputSink::IsActive()) return win32::InputSink::GetFocus();
    HWND console = GetConsoleWindow();
    if (g_foregroundOverride >= 0) return g_foregroundOverride ? console : nullptr;
    if (!console) return nullptr;
    return tcgetpgrp(TerminalFd()) == getpgrp() ? console : nullptr;
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (win32::InputSink::IsActive()) return win32::InputSink::QueryKey(virtualKey);
    const int fd = TerminalFd();
    if (fd < 0) return 0;
    // In the background, reading the terminal or changing its modes would by default stop the
    // process.
    if (tcgetpgrp(fd) == getpgrp()) {
        MakeUnbuffered(fd);
        PollTerminal(fd);
    }
    return TheTerminal().m_pressed.erase(virtualKey) ? 1 : 0;
}

int _getch() {
    unsigned char c = 0;
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // End of input and a read error both give -1.
    return n == 1 ? c : -1;
}

namespace win32 {
void SetForegroundOverride(int foreground) { g_foregroundOverride = foreground; }
}  // namespace win32
