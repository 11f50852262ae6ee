/*
 * Turns folder change notifications into inotify watches. Opening one creates a non-blocking
 * inotify descriptor, wrapped in a kernel object, and watches the folder and, if asked, the tree
 * below it. The object counts as signalled while events are queued, and stays so until
 * FindNextChangeNotification drains them. A caller therefore waits, calls
 * FindNextChangeNotification, and only then rescans, so that changes made during the rescan signal
 * again. Closing deletes the object and with it the descriptor and its watches.
 */
#include "win32/changenotification.h"

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_map>

#include "win32/nativepath.h"

namespace {

// The same set is watched whatever filter the caller passes; the filter is only checked for being
// non-zero.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                             IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class ChangeNotification : public win32::KernelObject {
public:
    ChangeNotification(int fd, const std::string& root, bool subtree) : m_fd(fd), m_root(root), m_subtree(subtree) {}
    ~ChangeNotification() override { close(m_fd); }

    // A zero timeout makes this a pure test: it neither blocks nor consumes events.
    bool IsSignalled() override {
        pollfd entry{m_fd, POLLIN, 0};
        return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
    }

    // Watches folder and, with the sub-tree flag, every folder below it.
    void Watch(const std::string& folder) {
        // IN_ONLYDIR refuses anything that is no longer a folder. Watching a folder again yields
        // the same descriptor, so repeated walks update its entry in m_folders rather than add
        // one.
        int wd = inotify_add_watch(m_fd, folder.c_str(), kEvents | IN_ONLYDIR);
        if (wd < 0) return;
        m_folders[wd] = folder;
        if (!m_subtree) return;
        // The watch is in place before the listing is read, so a subfolder created in between
        // shows up in the listing, as an event, or both.
        DIR* dir = opendir(folder.c_str());
        if (!dir) return;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string child = folder + "/" + name;
            struct stat status;
            // lstat does not follow links, so a link to a parent folder cannot send the walk round
            // in circles.
            if (lstat(child.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) Watch(child);
        }
        closedir(dir);
    }

    // Reads every queued event; new folders get their watches here, before the
    // caller rescans, so nothing created in them afterwards is missed.
    void Drain() {
        // Events are read in place through inotify_event pointers, hence the alignment.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t got = read(m_fd, buffer, sizeof buffer);
            // The descriptor is non-blocking, so an empty queue ends the loop with an error
            // instead of waiting.
            if (got <= 0) return;
            for (char* at = buffer; at < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                // Events vary in length: a fixed header followed by len bytes of padded name.
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    // Events were lost, folder creations among them: walk again.
                    if (m_subtree) Watch(m_root);
                    continue;
                }
                // The kernel has dropped this watch, for instance because its folder was deleted,
                // so its path must go too.
                if (event->mask & IN_IGNORED) {
                    m_folders.erase(event->wd);
                    continue;
                }
                // A folder moved in may already hold subfolders; Watch walks them as well.
                if (m_subtree && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len) {
                    auto folder = m_folders.find(event->wd);
                    if (folder != m_folders.end()) Watch(folder->second + "/" + event->name);
                }
            }
        }
    }

private:
    int m_fd;
    std::string m_root;
    bool m_subtree;
    // Watch descriptor to folder path, needed because an event carries only the name inside its
    // folder.
    std::unordered_map<int, std::string> m_folders;
};

// Null for a handle of another kind of kernel object, which the callers turn into FALSE.
ChangeNotification* FromHandle(HANDLE handle) {
    return dynamic_cast<ChangeNotification*>(win32::KernelObject::FromHandle(handle));
}

}  // namespace

HANDLE FindFirstChangeNotificationA(LPCSTR pathName, BOOL watchSubtree, DWORD notifyFilter) {
    if (!pathName || notifyFilter == 0) return INVALID_HANDLE_VALUE;
    std::string folder = win32::ToNativePath(pathName);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = ".";
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return INVALID_HANDLE_VALUE;
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    auto* notification = new ChangeNotification(fd, folder, watchSubtree != FALSE);
    notification->Watch(folder);
    return notification->Handle();
}

BOOL FindNextChangeNotification(HANDLE changeHandle) {
    ChangeNotification* notification = FromHandle(changeHandle);
    if (!notification) return FALSE;
    notification->Drain();
    return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE changeHandle) {
    ChangeNotification* notification = FromHandle(changeHandle);
    if (!notification) return FALSE;
    delete notification;
    return TRUE;
}
