#include "win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win32/nativepath.h"

int _stat64i32(const char* path, struct _stat64i32* status) {
    if (!path || !status) return -1;
    struct stat native;
    if (stat(win32::ToNativePath(path).c_str(), &native) != 0) return -1;
    status->st_mode = static_cast<uint32_t>(native.st_mode);
    status->st_size = native.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(native.st_size);
    status->st_mtime_sec = static_cast<int64_t>(native.st_mtim.tv_sec);
    status->st_mtime_nsec = static_cast<int64_t>(native.st_mtim.tv_nsec);
    return 0;
}

int _mkdir(const char* path) {
    if (!path) return -1;
    return mkdir(win32::ToNativePath(path).c_str(), 0777) == 0 ? 0 : -1;
}

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { if (m_fd >= 0) close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Take() { int fd = m_fd; m_fd = -1; return fd; }

private:
    int m_fd;
};

bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
    if (!existingFileName || !newFileName) return FALSE;
    const std::string source = win32::ToNativePath(existingFileName);
    const std::string target = win32::ToNativePath(newFileName);

    FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return FALSE;
    struct stat sourceStatus;
    if (fstat(in.Get(), &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode)) return FALSE;

    struct stat targetStatus;
    if (stat(target.c_str(), &targetStatus) == 0) {
        if (failIfExists) return FALSE;
        // Truncating the source itself would destroy it.
        if (targetStatus.st_dev == sourceStatus.st_dev && targetStatus.st_ino == sourceStatus.st_ino) return FALSE;
    }

    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
    FileDescriptor out(open(target.c_str(), flags, sourceStatus.st_mode & 0777));
    if (out.Get() < 0) return FALSE;

    char buffer[65536];
    for (;;) {
        ssize_t got = read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return FALSE;
        }
        if (got == 0) break;
        if (!WriteAll(out.Get(), buffer, got)) return FALSE;
    }
    // The copy keeps the source's modification time, as on Windows.
    timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    futimens(out.Get(), times);
    return close(out.Take()) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (!fileName) return FALSE;
    return unlink(win32::ToNativePath(fileName).c_str()) == 0 ? TRUE : FALSE;
}
