/*
 * Reads a whole regular file into memory after turning its Windows path into a native one.
 */
#include "filepath.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "win32/nativepath.h"

namespace D3D9Layer {

bool ReadWindowsFile(const std::string& path, std::string* bytes) {
    std::string resolved = win32::ToNativePath(path);
    struct stat info;
    // Opening a directory as a stream can succeed on Linux, so it is ruled out here.
    if (stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::ifstream file(resolved, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        return false;
    }
    *bytes = content.str();
    return true;
}

}  // namespace D3D9Layer
