#pragma once
// Reports which files of a folder (optionally its whole sub-tree) were added,
// removed, modified or moved, without blocking and without a thread: poll
// GetNextChange once per frame or loop.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "filechange.h"
#include "path.h"
#include "win32/types.h"

namespace KUTL {

class FolderWatcher {
public:
    // Scans the folder at once (files already there are never reported) and
    // arms the change notification. A missing folder reports nothing, ever.
    explicit FolderWatcher(const Path& folder, bool watchSubfolders = true);
    ~FolderWatcher();

    FolderWatcher(FolderWatcher&& other) noexcept;
    FolderWatcher& operator=(FolderWatcher&& other) noexcept;
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Rescans when the folder changed, then hands out the newest pending change.
    // False when none is pending. Never blocks.
    bool GetNextChange(FileChange& change);

    // Every known file as a full path, in the order of the path texts. Clears
    // the dirty flag.
    const std::vector<Path>& GetFiles();

    // True when a rescan ran since the last GetFiles.
    bool IsDirty() const { return m_dirty; }
    const Path& GetRoot() const { return m_root; }

private:
    // Modification time kept to the nanosecond, so a second save within the
    // same second is still seen.
    struct FileTime {
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        bool operator==(const FileTime&) const = default;
        auto operator<=>(const FileTime&) const = default;
    };

    void Scan();
    void ScanFolder(const Path& relative, std::map<std::string, FileTime>& seen);
    void UpdateFile(const std::string& full, const FileTime& time);
    void CloseNotification();

    std::map<std::string, FileTime> m_snapshot;
    std::list<FileChange> m_changes;
    std::vector<Path> m_files;
    Path m_root;
    bool m_subtree = true;
    bool m_dirty = true;
    HANDLE m_notification = INVALID_HANDLE_VALUE;
};

}  // namespace KUTL
