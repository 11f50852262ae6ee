/*
 * Reports files added, modified, removed or moved under a folder by comparing modification times
 * with a snapshot. The system notification only tells that something happened; Scan then walks the
 * folder, queues additions and newer times through ScanFolder and UpdateFile, and turns snapshot
 * entries it no longer saw into removals or moves. GetNextChange polls without waiting and hands
 * out one queued record per call, so a caller loops until it returns false. GetFiles lists the
 * snapshot of the last scan, not the disk.
 */
#include "folderwatcher.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "win32/changenotification.h"
#include "win32/files.h"
#include "win32/findfile.h"

namespace KUTL {
namespace {

constexpr DWORD kNotifyFilter =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_CREATION;

// A writer that never stops must not keep a poll from returning.
constexpr int kMaxRearms = 1024;

}  // namespace

FolderWatcher::FolderWatcher(const Path& folder, bool watchSubfolders)
    : m_root(folder), m_subtree(watchSubfolders), m_dirty(true) {
    Scan();
    // Files already present are the baseline: their ADDED records are dropped, so they show up
    // only through GetFiles.
    m_changes.clear();
    m_notification = FindFirstChangeNotificationA(m_root.GetFullPath().c_str(), m_subtree, kNotifyFilter);
}

FolderWatcher::~FolderWatcher() { CloseNotification(); }

FolderWatcher::FolderWatcher(FolderWatcher&& other) noexcept
    : m_snapshot(std::move(other.m_snapshot)),
      m_changes(std::move(other.m_changes)),
      m_files(std::move(other.m_files)),
      m_root(std::move(other.m_root)),
      m_subtree(other.m_subtree),
      m_dirty(other.m_dirty),
      m_notification(std::exchange(other.m_notification, INVALID_HANDLE_VALUE)) {}

FolderWatcher& FolderWatcher::operator=(FolderWatcher&& other) noexcept {
    if (this == &other) return *this;
    CloseNotification();
    m_snapshot = std::move(other.m_snapshot);
    m_changes = std::move(other.m_changes);
    m_files = std::move(other.m_files);
    // Set field by field because Path's own assignment keeps the old spelling when two paths
    // differ only in case or separator, while the snapshot keys taken over are spelled with the
    // other root.
    m_root.m_path = std::move(other.m_root.m_path);
    m_root.m_workingDirectory = std::move(other.m_root.m_workingDirectory);
    m_subtree = other.m_subtree;
    m_dirty = other.m_dirty;
    m_notification = std::exchange(other.m_notification, INVALID_HANDLE_VALUE);
    return *this;
}

void FolderWatcher::CloseNotification() {
    if (m_notification != INVALID_HANDLE_VALUE) FindCloseChangeNotification(m_notification);
    m_notification = INVALID_HANDLE_VALUE;
}

bool FolderWatcher::GetNextChange(FileChange& change) {
    if (m_notification != INVALID_HANDLE_VALUE &&
        WaitForMultipleObjects(1, &m_notification, FALSE, 0) == WAIT_OBJECT_0) {
        // Drain the burst, then rescan once.
        for (int rearms = 0;; ++rearms) {
            // The handle stays signalled until it is rearmed, so each pass rearms it and looks
            // again; a quiet handle, a failed rearm or 1024 rearms end the loop. Scanning after
            // the rearm means that a change made during the scan signals again for the next poll.
            if (rearms == kMaxRearms || WaitForMultipleObjects(1, &m_notification, FALSE, 0) != WAIT_OBJECT_0 ||
                !FindNextChangeNotification(m_notification)) {
                Scan();
                m_dirty = true;
                break;
            }
        }
    }
    if (m_changes.empty()) return false;
    // Records leave newest first: when one scan queues the addition of a.txt and then the removal
    // of b.txt, the removal comes out first.
    change = m_changes.back();
    m_changes.pop_back();
    return true;
}

// The result is a member that is refilled here, so references into it last only until the next
// call. Clears m_dirty, which a rescan sets again.
const std::vector<Path>& FolderWatcher::GetFiles() {
    m_files.clear();
    m_files.reserve(m_snapshot.size());
    for (const auto& entry : m_snapshot) m_files.emplace_back(entry.first);
    m_dirty = false;
    return m_files;
}

void FolderWatcher::Scan() {
    std::map<std::string, FileTime> seen;
    const size_t pending = m_changes.size();
    // Must come before the loop over vanished files, which searches the additions queued here for
    // the new place of a moved file.
    ScanFolder(Path(), seen);
    // Records queued by this scan follow the ones already pending.
    const auto scanStart = std::next(m_changes.begin(), static_cast<std::ptrdiff_t>(pending));

    // Files that vanished: a removal, or a move when a file added in this scan
    // carries exactly the vanished file's modification time.
    for (auto entry = m_snapshot.begin(); entry != m_snapshot.end();) {
        if (seen.count(entry->first)) {
            ++entry;
            continue;
        }
        FileChange* moved = nullptr;
        for (auto record = scanStart; record != m_changes.end(); ++record) {
            // A record already turned into MOVED no longer matches, so one new file is paired with
            // at most one vanished file.
            if (record->m_kind != FileChange::ADDED) continue;
            auto now = seen.find(record->m_path.m_path);
            if (now != seen.end() && now->second == entry->second) {
                moved = &*record;
                break;
            }
        }
        if (moved) {
            // The addition is rewritten in place: old.txt renamed to new.txt gives a single MOVED
            // record with new.txt in m_path and old.txt in m_secondPath, and no REMOVED.
            moved->m_kind = FileChange::MOVED;
            moved->m_secondPath = Path(entry->first);
        } else {
            m_changes.emplace_back(Path(entry->first), FileChange::REMOVED);
        }
        entry = m_snapshot.erase(entry);
    }
}

void FolderWatcher::ScanFolder(const Path& relative, std::map<std::string, FileTime>& seen) {
    const Path base = Path(m_root.GetFullPath()) + relative;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((base + Path("*")).m_path.c_str(), &data);
    // A folder that cannot be listed adds nothing to seen, so Scan treats the files known under it
    // as vanished.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        const Path child = relative + Path(data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Linked folders are not followed: a link to a parent would never end.
            if (m_subtree && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ScanFolder(child, seen);
            continue;
        }
        const std::string full = (Path(m_root.GetFullPath()) + child).m_path;
        struct _stat64i32 status;
        // A file gone since the listing counts as absent.
        if (_stat64i32(full.c_str(), &status) != 0) continue;
        // Pipes, devices and sockets are never watched: a reader would block
        // on them or read garbage.
        if ((status.st_mode & _S_IFMT) != _S_IFREG) continue;
        const FileTime time{status.st_mtime_sec, status.st_mtime_nsec};
        seen[full] = time;
        UpdateFile(full, time);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// Only a later time counts as a change: with 100 s stored, 101 s queues MODIFIED and is stored,
// while 100 s or 99 s queues nothing and leaves 100 s in place.
void FolderWatcher::UpdateFile(const std::string& full, const FileTime& time) {
    auto entry = m_snapshot.find(full);
    if (entry == m_snapshot.end()) {
        m_snapshot.emplace(full, time);
        m_changes.emplace_back(Path(full), FileChange::ADDED);
    } else if (time > entry->second) {
        entry->second = time;
        m_changes.emplace_back(Path(full), FileChange::MODIFIED);
    }
}

}  // namespace KUTL
