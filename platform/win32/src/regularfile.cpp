/*
 * Opens and reads files under Windows-style paths, refusing what is not a regular file.
 * OpenRegularFile does the checks on the native path, and ReadRegularFile builds on it to load the
 * content up to a size limit. A failure of either leaves a code in errno and, if the caller passed
 * a string, a reason in it.
 */
#include "win32/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "win32/nativepath.h"

namespace win32 {

namespace {

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::FILE* Refuse(std::string* error, int code, const std::string& reason) {
    if (error) *error = reason;
    // Set after the string is assigned, because an allocation may change errno.
    errno = code;
    return nullptr;
}

std::FILE* RefuseKind(std::string* error, mode_t mode) {
    const std::string kind = KindName(mode);
    return Refuse(error, S_ISDIR(mode) ? EISDIR : EINVAL,
                  kind == "not a regular file" ? kind : "not a regular file (" + kind + ")");
}

}  // namespace

bool IsRegularFile(std::string_view windowsPath) {
    struct stat status;
    return stat(ToNativePath(windowsPath).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::FILE* OpenRegularFile(std::string_view windowsPath, const char* mode, std::string* error) {
    const std::string native = ToNativePath(windowsPath);
    // The kind is checked before the open (opening some devices acts on them)
    // and again on the open descriptor, which cannot change under us.
    struct stat status;
    if (stat(native.c_str(), &status) != 0) {
        const int code = errno;
        return Refuse(error, code, std::strerror(code));
    }
    if (!S_ISREG(status.st_mode)) return RefuseKind(error, status.st_mode);

    // The descriptor is read-only whatever mode says, so mode has to be a reading one. O_NONBLOCK
    // keeps the open from waiting if a pipe has taken the file's place since the stat.
    const int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return Refuse(error, code, std::strerror(code));
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const mode_t kind = status.st_mode;
        close(fd);
        return RefuseKind(error, kind);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        // Saved before close, which may change errno.
        const int code = errno;
        close(fd);
        return Refuse(error, code, std::strerror(code));
    }
    // The stream now owns the descriptor, and the caller ends both with fclose.
    return file;
}

bool ReadRegularFile(std::string_view windowsPath, std::string& bytes, size_t maxSize, std::string* error) {
    bytes.clear();
    std::FILE* file = OpenRegularFile(windowsPath, "rb", error);
    if (!file) return false;
    struct stat status;
    const bool sized = fstat(fileno(file), &status) == 0;
    // Turns an oversized file away before anything is read or reserved.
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
    // bytes never grows past maxSize, so the subtraction in the loop cannot wrap. With maxSize 100
    // and 90 bytes held, a block of 10 is accepted and one of 11 ends the loop.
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
    // Set after fclose, which may change errno.
    if (!ok) errno = code;
    // A partial read is not handed out: on failure bytes is empty.
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace win32
