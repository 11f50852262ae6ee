/*
 * Opens an existing file in the desktop's viewer by spawning an opener program, xdg-open unless
 * SetShellOpener names another. ShellExecuteA turns down requests it does not serve, then checks
 * that the file exists and that a display is there, and spawns last. Its results are small
 * integers cast to HINSTANCE, where by Win32 convention a value above 32, here 42, means success.
 */
#include "win32/shellexecute.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "win32/nativepath.h"

extern char** environ;

namespace {

std::string& Opener() {
    static std::string opener = "xdg-open";
    return opener;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

namespace win32 {
void SetShellOpener(const char* program) { Opener() = program != nullptr ? program : "xdg-open"; }
}  // namespace win32

HINSTANCE ShellExecuteA(void*, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
    if ((operation != nullptr && std::strcmp(operation, "open") != 0) || file == nullptr || *file == '\0' ||
        (parameters != nullptr && *parameters != '\0')) {
        return Result(SE_ERR_NOASSOC);
    }
    std::string path = win32::ToNativePath(file);
    if (access(path.c_str(), F_OK) != 0) {
        return Result(2);
    }
    // An empty variable counts as unset, so DISPLAY="" without WAYLAND_DISPLAY is refused just
    // like no display at all.
    if (IsSet("CI") || (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))) {
        return Result(SE_ERR_NOASSOC);
    }
    std::string program = Opener();
    char* argv[] = {program.data(), path.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own keeps the opener out of the caller's terminal, so Ctrl+C there does not
    // reach it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return Result(SE_ERR_NOASSOC);
    }
    // Detached: nobody waits for the viewer, but its exit is collected.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return Result(42);
}
