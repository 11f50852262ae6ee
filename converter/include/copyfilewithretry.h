#pragma once
// Byte copy that waits while the source is locked by another program.

#include <cstdio>
#include <functional>
#include <string>

#include "path.h"
#include "win32/types.h"

struct FileAccess {
    // Opens a file by its Windows-style path (errno set on failure).
    std::function<std::FILE*(const std::string& path, const char* mode)> m_open;
    // Waits the given milliseconds between refused opens.
    std::function<void(DWORD)> m_wait;

    static const FileAccess& Default();
};

// Opens the source (up to 25 times, a second apart, while access is denied),
// then copies it into the destination. False when an open fails otherwise,
// and when a read or write fails; a destination left incomplete is deleted.
bool CopyFileWithRetry(const KUTL::Path& source, const KUTL::Path& destination,
                       const FileAccess& access = FileAccess::Default());
