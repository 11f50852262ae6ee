/*
 * Turns a Windows-style file name into an absolute native path, and reports the time in whole
 * seconds.
 */
#include "win32/fullpath.h"

#include <cstring>
#include <ctime>
#include <limits.h>
#include <string>
#include <unistd.h>

#include "win32/nativepath.h"

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (!fileName || !*fileName) return 0;
    std::string path = win32::ToNativePath(fileName);
    if (path[0] != '/') {
        char folder[PATH_MAX];
        if (!getcwd(folder, sizeof folder)) return 0;
        path = std::string(folder) + "/" + path;
    }
    // When the buffer is too small nothing is written and the result counts the terminator: "/a/b"
    // returns 5 here but 4 on success.
    if (path.size() + 1 > bufferLength || !buffer) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    if (filePart) *filePart = buffer + path.rfind('/') + 1;
    return static_cast<DWORD>(path.size());
}

int64_t _time64(int64_t* time) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (time) *time = now;
    return now;
}
