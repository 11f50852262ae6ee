/*
 * Starts the server as a child process and learns its display number through a pipe, so the
 * constructor blocks until the server reports one or exits. Running tells whether that worked, and
 * the destructor stops the child.
 */
#pragma once
// An X server of the test's own (Xvfb, 640 x 480), so what the test presses
// or closes reaches no other test's windows; DISPLAY names it while the
// object lives.

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display number itself and writes it to the
            // pipe once it accepts connections.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // Reached only if the exec failed; _exit skips the exit handlers and buffers inherited
            // from the test process.
            _exit(127);
        }
        // Otherwise the pipe would never report its end if the server died, and the read below
        // would hang.
        close(fds[1]);
        char number[16] = {};
        ssize_t length = 0;
        // Reads byte by byte up to the newline: "99" and a newline give length 2 and the display
        // ":99".
        for (ssize_t n; length < 15 && (n = read(fds[0], number + length, 1)) > 0 && number[length] != '\n';)
            length += n;
        close(fds[0]);
        if (length <= 0) return;
        const char* previous = getenv("DISPLAY");
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        m_display = ":" + std::string(number, static_cast<size_t>(length));
        setenv("DISPLAY", m_display.c_str(), 1);
    }
    ~OwnXServer() {
        if (m_hadPrevious) setenv("DISPLAY", m_previous.c_str(), 1);
        else unsetenv("DISPLAY");
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Collects the child, so no zombie process remains.
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running() const { return !m_display.empty(); }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_previous;
    bool m_hadPrevious = false;
};

}  // namespace testsupport
