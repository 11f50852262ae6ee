/*
 * Writes go to a ".partial" file beside the target, renamed over it only after write, flush and
 * close succeed, so a failure keeps the old content.
 */
#include "wholefile.h"

#include <cstdio>

#include "win32/nativepath.h"
#include "win32/regularfile.h"

namespace KUTL {

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    const std::string target = win32::ToNativePath(path);
    const std::string partial = target + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    // An empty file skips fwrite, so data may then be null.
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(partial.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(partial.c_str());
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxSize, std::string* error) {
    return win32::ReadRegularFile(path, bytes, maxSize, error);
}

}  // namespace KUTL
