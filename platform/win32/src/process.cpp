/*
 * Starts and opens processes and exposes them as handles to kernel objects. A child from
 * StartProcess becomes a ProcessObject, which watches and reaps it with waitpid; a process opened
 * by pid becomes an OpenedProcess, reached through a pidfd and not reaped here. GetExitCodeProcess
 * and TerminateProcess tell the two apart by a dynamic cast and pass the request on. Closing a
 * handle differs by kind: it kills a started child that still runs, but leaves an opened process
 * running.
 */
#include "win32/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win32 {
namespace {

// Owns a child until it is reaped. The exit code has a meaning only once m_reaped is set, and
// until then callers see STILL_ACTIVE.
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
        // Replaces the 137 that Poll records for SIGKILL (128 + 9) with the caller's code. A child
        // found already ended returns above and keeps its own code.
        m_exitCode = exitCode;
    }

private:
    void Poll(bool block) {
        // Once reaped, the pid may belong to another process, so waitpid must not be called for it
        // again.
        if (m_reaped) return;
        int status = 0;
        pid_t done;
        do {
            done = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        // With WNOHANG, 0 means that the child has not ended yet.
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
    // Gives null both for a handle that is not registered and for an object of another kind.
    return dynamic_cast<ProcessObject*>(KernelObject::FromHandle(handle));
}

// A process opened by pid: watched and signalled only through its pidfd.
class OpenedProcess final : public KernelObject {
public:
    explicit OpenedProcess(int pidfd) : m_pidfd(pidfd) {}
    ~OpenedProcess() override { close(m_pidfd); }

    // The pidfd turns readable once the process has ended.
    bool IsSignalled() override {
        pollfd entry{m_pidfd, POLLIN, 0};
        int ready;
        do {
            ready = poll(&entry, 1, 0);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    DWORD ExitCode() {
        if (!IsSignalled()) return STILL_ACTIVE;
        // Our own child's status can be read without reaping it.
        siginfo_t info{};
        if (waitid(static_cast<idtype_t>(kPidfdType), static_cast<id_t>(m_pidfd), &info,
                   WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0) {
            if (info.si_code == CLD_EXITED) return static_cast<DWORD>(info.si_status);
            // For a death by signal si_status holds the signal number, so SIGTERM gives 128 + 15 =
            // 143.
            return 128u + static_cast<DWORD>(info.si_status);
        }
        // The process has ended but its status cannot be had, for example because it is not our
        // child, so 0 stands in.
        return 0;
    }

    // SIGTERM can be handled or ignored, so true means that the signal was sent, not that the
    // process has ended. Wait on the handle to learn that.
    bool Terminate() {
        if (IsSignalled()) return false;
        return syscall(SYS_pidfd_send_signal, m_pidfd, SIGTERM, nullptr, 0) == 0;
    }

private:
    static constexpr int kPidfdType = 3;  // P_PIDFD
    int m_pidfd;
};

OpenedProcess* FromOpenedHandle(HANDLE handle) {
    return dynamic_cast<OpenedProcess*>(KernelObject::FromHandle(handle));
}

// The file name of the executable a process runs, "" when it cannot be read.
std::string ExecutableName(pid_t pid) {
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return std::string();
    std::string path(target, static_cast<size_t>(length));
    // Linux adds this to the link target once the executable's file is unlinked: "/opt/tool
    // (deleted)" gives "tool".
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HANDLE StartProcess(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    if (arguments.empty() || arguments[0].empty()) return nullptr;
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which stay alive through the spawn. The cast is
    // needed because argv takes non-const pointers.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!options.m_outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.m_outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child carries out the actions in the order they were added, so standard error is
        // duplicated after standard output already points at the file.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // Added after the output file's open, so a relative output path counts from the parent's
    // folder, not from the working folder.
    if (!options.m_workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.m_workingFolder.c_str());

    pid_t pid = 0;
    // A program name without a slash is searched for in PATH. The result is an error number, 0 on
    // success.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return nullptr;
    // The object lives until CloseHandle deletes it, so the caller must close the handle.
    return (new ProcessObject(pid))->Handle();
}

HANDLE OpenProgramProcess(DWORD pid, const std::string& programName) {
    // pid_t is signed: a value above INT_MAX would turn negative in the cast below.
    if (pid == 0 || pid > static_cast<DWORD>(INT_MAX) || programName.empty()) return nullptr;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0) return nullptr;
    // Checked after the pidfd is open: the pid cannot be reused from here on.
    auto* process = new OpenedProcess(pidfd);
    // The name must match exactly, case included. An unreadable one comes back empty and cannot
    // equal programName, which is not empty here.
    if (process->IsSignalled() || ExecutableName(static_cast<pid_t>(pid)) != programName) {
        delete process;
        return nullptr;
    }
    return process->Handle();
}

}  // namespace win32

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    if (!exitCode) return FALSE;
    if (win32::OpenedProcess* opened = win32::FromOpenedHandle(process)) {
        *exitCode = opened->ExitCode();
        return TRUE;
    }
    win32::ProcessObject* object = win32::FromProcessHandle(process);
    if (!object) return FALSE;
    *exitCode = object->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    if (win32::OpenedProcess* opened = win32::FromOpenedHandle(process)) return opened->Terminate() ? TRUE : FALSE;
    win32::ProcessObject* object = win32::FromProcessHandle(process);
    if (!object) return FALSE;
    object->End(exitCode);
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    win32::KernelObject* kernelObject = win32::KernelObject::FromHandle(object);
    if (!kernelObject) return FALSE;
    // Runs the destructor of the actual kind. For a started child that still runs, this blocks
    // until the killed process has been reaped.
    delete kernelObject;
    return TRUE;
}
