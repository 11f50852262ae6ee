#include "win32/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win32 {
namespace {

class ProcessObject final : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}
    ~ProcessObject() override { End(1); }

    bool IsSignalled() override {
        Poll(false);
        return m_reaped;
    }

    DWORD ExitCode() {
        Poll(false);
        return m_reaped ? m_exitCode : STILL_ACTIVE;
    }

    // Kills the child when it still runs (its pid cannot have been reused:
    // it is not reaped yet) and waits for it.
    void End(DWORD exitCode) {
        Poll(false);
        if (m_reaped) return;
        kill(m_pid, SIGKILL);
        Poll(true);
        m_exitCode = exitCode;
    }

private:
    void Poll(bool block) {
        if (m_reaped) return;
        int status = 0;
        pid_t done;
        do {
            done = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) return;
        m_reaped = true;
        if (done < 0) m_exitCode = 1;  // not our child any more
        else if (WIFEXITED(status)) m_exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status)) m_exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    }

    pid_t m_pid;
    bool m_reaped = false;
    DWORD m_exitCode = 0;
};

ProcessObject* FromProcessHandle(HANDLE handle) {
    return dynamic_cast<ProcessObject*>(KernelObject::FromHandle(handle));
}

}  // namespace

HANDLE StartProcess(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    if (arguments.empty() || arguments[0].empty()) return nullptr;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!options.m_outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.m_outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!options.m_workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.m_workingFolder.c_str());

    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return nullptr;
    return (new ProcessObject(pid))->Handle();
}

}  // namespace win32

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    win32::ProcessObject* object = win32::FromProcessHandle(process);
    if (!object || !exitCode) return FALSE;
    *exitCode = object->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    win32::ProcessObject* object = win32::FromProcessHandle(process);
    if (!object) return FALSE;
    object->End(exitCode);
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    win32::KernelObject* kernelObject = win32::KernelObject::FromHandle(object);
    if (!kernelObject) return FALSE;
    delete kernelObject;
    return TRUE;
}
