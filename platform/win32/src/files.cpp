/*
 * Provides file status, folder creation, copying and deletion over POSIX calls, passing each path
 * through ToNativePath first. Copying is the involved part: it checks the opened source, refuses a
 * target that is the same file, fills a sibling file and renames that over the target. Failures
 * are reported through the return value, with errno giving the reason for failed system calls.
 */
#include "win32/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win32/nativepath.h"

int _stat64i32(const char* path, struct _stat64i32* status) {
    if (!path || !status) return -1;
    struct stat native;
    if (stat(win32::ToNativePath(path).c_str(), &native) != 0) return -1;
    status->st_mode = static_cast<uint32_t>(native.st_mode);
    // The field has 32 bits, so a size of 4 GiB or more is reported as 0xFFFFFFFF rather than
    // wrapped to a small number.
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

// Owns a descriptor and closes it on every early return; a negative value means there is none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { if (m_fd >= 0) close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor over, so the destructor will not close it a second time.
    int Take() { int fd = m_fd; m_fd = -1; return fd; }

private:
    int m_fd;
};

// A single write may take only part of the data or be interrupted by a signal, so it goes on until
// nothing is left.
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

    // Without O_NONBLOCK a pipe in place of the source blocks the open for ever.
    FileDescriptor in(open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.Get() < 0) return FALSE;
    struct stat sourceStatus;
    // Checks the open descriptor rather than the path, so the file examined is the one that is
    // read.
    if (fstat(in.Get(), &sourceStatus) != 0) return FALSE;
    if (!S_ISREG(sourceStatus.st_mode)) {
        errno = S_ISDIR(sourceStatus.st_mode) ? EISDIR : EINVAL;
        return FALSE;
    }
    // O_NONBLOCK was only needed for the open; the reads use ordinary blocking mode.
    const int inFlags = fcntl(in.Get(), F_GETFL);
    if (inFlags != -1) fcntl(in.Get(), F_SETFL, inFlags & ~O_NONBLOCK);

    struct stat targetStatus;
    if (stat(target.c_str(), &targetStatus) == 0) {
        errno = EEXIST;
        if (failIfExists) return FALSE;
        // Replacing the source itself would destroy it.
        errno = EINVAL;
        // Comparing device and inode also recognizes the source behind a hard link, a symbolic
        // link or another spelling of its path.
        if (targetStatus.st_dev == sourceStatus.st_dev && targetStatus.st_ino == sourceStatus.st_ino) return FALSE;
    }

    // Written to a sibling and moved into place only when complete, so a copy
    // cut short (a full disk) never leaves a target that looks up to date.
    const std::string partial = target + ".partial";
    // Takes over the source's permission bits, less those the umask removes.
    FileDescriptor out(open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, sourceStatus.st_mode & 0777));
    if (out.Get() < 0) return FALSE;
    bool ok = true;
    char buffer[65536];
    while (ok) {
        ssize_t got = read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            ok = WriteAll(out.Get(), buffer, got);
        }
    }
    // The copy keeps the source's modification time, as on Windows.
    timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    // Must follow the last write, which would set the modification time anew.
    if (ok) futimens(out.Get(), times);
    // The close stands first so that it runs even after a failed copy; an error it reports, such
    // as a delayed write error, fails the copy too.
    ok = close(out.Take()) == 0 && ok;
    if (ok) {
        // RENAME_NOREPLACE makes the existence check part of the move, so a target that appeared
        // since the stat above is not overwritten.
        ok = failIfExists ? renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0
                          : rename(partial.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
        // Saved because unlink may overwrite the errno that explains the failure.
        const int code = errno;
        unlink(partial.c_str());
        errno = code;
    }
    return ok ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (!fileName) return FALSE;
    return unlink(win32::ToNativePath(fileName).c_str()) == 0 ? TRUE : FALSE;
}
