/*
 * Copies a file in chunks, waiting for a source that is still locked, and deletes the destination
 * when the copy breaks off. Opening and waiting go through FileAccess, so a caller can supply its
 * own functions.
 */
#include "copyfilewithretry.h"

#include <cerrno>

#include "win32/files.h"
#include "win32/nativepath.h"
#include "win32/regularfile.h"
#include "win32/sleep.h"

namespace {

constexpr int kMaxOpens = 25;
constexpr DWORD kRetryWait = 1000;
constexpr size_t kChunk = 1024;

}  // namespace

const FileAccess& FileAccess::Default() {
    static const FileAccess access{
        [](const std::string& path, const char* mode) {
            // Sources are read only when they are regular files.
            return mode[0] == 'r' ? win32::OpenRegularFile(path, mode) : std::fopen(win32::ToNativePath(path).c_str(), mode);
        },
        [](DWORD milliseconds) { Sleep(milliseconds); }};
    return access;
}

bool CopyFileWithRetry(const KUTL::Path& source, const KUTL::Path& destination, const FileAccess& access) {
    std::FILE* in = nullptr;
    for (int attempt = 1; attempt <= kMaxOpens; ++attempt) {
        // Cleared so that an old EACCES is not mistaken for the reason of this failure.
        errno = 0;
        in = access.m_open(source.m_path, "rb");
        if (in) break;
        if (errno != EACCES) return false;
        // No wait follows the last open: 25 opens have 24 waits of 1000 ms between them, about 24
        // seconds in all.
        if (attempt < kMaxOpens) access.m_wait(kRetryWait);
    }
    if (!in) return false;

    std::FILE* out = access.m_open(destination.m_path, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }

    bool ok = true;
    char buffer[kChunk];
    for (;;) {
        const size_t read = std::fread(buffer, 1, kChunk, in);
        if (read > 0 && std::fwrite(buffer, 1, read, out) != read) {
            ok = false;
            break;
        }
        // A short read means end of file or an error, and ferror tells which. An empty source
        // reads 0 bytes and copies successfully.
        if (read < kChunk) {
            ok = !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) DeleteFileA(destination.m_path.c_str());
    return ok;
}
