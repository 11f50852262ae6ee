/*
 * Reports the path of the running executable, taken from the /proc/self/exe link.
 */
#include "win32/module.h"

#include <cstring>
#include <limits.h>
#include <unistd.h>

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (module || !fileName || size == 0) return 0;
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return 0;
    const size_t n = static_cast<size_t>(length);
    // The terminator needs room too: a path of 10 characters with size 10 is cut to 9, and 10 is
    // returned.
    if (n >= size) {
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        return size;
    }
    std::memcpy(fileName, path, n);
    fileName[n] = '\0';
    return static_cast<DWORD>(n);
}
