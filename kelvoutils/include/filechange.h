#pragma once
// One difference the folder watcher found between two scans of a folder.

#include <cstdint>

#include "path.h"

namespace KUTL {

class FileChange {
public:
    enum Kind : int32_t {
        ADDED = 1,
        REMOVED = 2,
        MODIFIED = 4,
        MOVED = 8,  // a file got a new name: m_path is the new, m_secondPath the former
    };

    FileChange() = default;
    FileChange(const Path& path, int32_t kind, const Path& secondPath = Path())
        : m_path(path), m_secondPath(secondPath), m_kind(kind) {}

    Path m_path;        // full path: watched folder joined with the file's relative path
    Path m_secondPath;  // former full path for MOVED, empty otherwise
    int32_t m_kind = 0;
};

}  // namespace KUTL
