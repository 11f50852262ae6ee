#include "wholefile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "win32/nativepath.h"
#include "win32/regularfile.h"

namespace KUTL {

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    const std::string target = win32::ToNativePath(path);
    const std::string partial = target + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(partial.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(partial.c_str());
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxSize, std::string* error) {
    bytes.clear();
    std::FILE* file = win32::OpenRegularFile(path, "rb", error);
    if (!file) return false;
    struct stat status;
    const bool sized = fstat(fileno(file), &status) == 0;
    if (sized && static_cast<unsigned long long>(status.st_size) > maxSize) {
        std::fclose(file);
        errno = EFBIG;
        if (error)
            *error = "the file is larger than " + std::to_string(maxSize) + " bytes (" +
                     std::to_string(status.st_size) + ")";
        return false;
    }
    if (sized) bytes.reserve(static_cast<size_t>(status.st_size));
    char buffer[65536];
    bool ok = true;
    for (size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        // A file that grows while it is read is held to the same ceiling.
        ok = n <= maxSize - bytes.size();
        if (ok) bytes.append(buffer, n);
        else if (error) *error = "the file is larger than " + std::to_string(maxSize) + " bytes";
    }
    int code = ok ? 0 : EFBIG;
    if (ok && std::ferror(file)) {
        ok = false;
        code = EIO;
        if (error) *error = "the file cannot be read";
    }
    std::fclose(file);
    if (!ok) errno = code;
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace KUTL
