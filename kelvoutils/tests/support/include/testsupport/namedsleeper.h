#pragma once
// A copy of sleep under another program's name, started as a plain child so
// the test knows its pid (the name is what /proc/<pid>/exe shows); the
// destructor kills and reaps whatever still runs.

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include "testsupport/tempdir.h"

extern char** environ;

namespace testsupport {

class NamedSleeper {
public:
    NamedSleeper(const TempDir& dir, const std::string& name, const char* seconds) {
        const std::filesystem::path program = dir / name;
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        std::string path = program.string();
        char* argv[] = {path.data(), const_cast<char*>(seconds), nullptr};
        if (posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) m_pid = 0;
    }
    ~NamedSleeper() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        Reap();
    }
    NamedSleeper(const NamedSleeper&) = delete;
    NamedSleeper& operator=(const NamedSleeper&) = delete;

    pid_t Pid() const { return m_pid; }
    // Not ended yet (an ended child is left unreaped).
    bool Running() const {
        siginfo_t info{};
        return m_pid > 0 && waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }
    // The wait status once the child has ended (blocks until then).
    int Reap() {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        return status;
    }

private:
    pid_t m_pid = 0;
};

}  // namespace testsupport
