/*
 * Lists a folder by wildcard. FindFirstFileA reads the whole folder at once, keeps the matching
 * entries sorted in a heap-allocated state and returns that state as the handle; FindNextFileA
 * hands out one more entry per call. The listing is thus a snapshot: files created or deleted
 * later do not change it. FindClose frees the state, after which the handle must not be used.
 */
#include "win32/findfile.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/nativepath.h"

namespace {

struct FindEntry {
    std::string name;
    bool directory = false;
    bool link = false;
    uint64_t size = 0;
};

// Handle of a running listing: the entries still to hand out.
struct FindState {
    std::vector<FindEntry> entries;
    size_t next = 0;
};

void Fill(const FindEntry& entry, WIN32_FIND_DATAA* data) {
    // Zeroing the record also supplies the name's terminator, as strncpy copies at most 259 of the
    // 260 characters.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (entry.link) data->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // A size of 5 GiB, 0x140000000, is split into high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFFu);
    std::strncpy(data->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData) {
    if (!fileName || !findData) return INVALID_HANDLE_VALUE;
    std::string text(fileName);
    // Only the last component is a pattern: "src\*.cpp" gives folder "src\" and pattern "*.cpp". A
    // path ending in a separator has no pattern and fails.
    size_t split = text.find_last_of("\\/");
    std::string folder = split == std::string::npos ? std::string() : text.substr(0, split + 1);
    std::string pattern = split == std::string::npos ? text : text.substr(split + 1);
    if (pattern.empty()) return INVALID_HANDLE_VALUE;

    std::string nativeFolder = folder.empty() ? std::string(".") : win32::ToNativePath(folder);
    DIR* dir = opendir(nativeFolder.c_str());
    if (!dir) return INVALID_HANDLE_VALUE;
    if (nativeFolder.back() != '/') nativeFolder += '/';

    auto* state = new FindState;
    // The "." and ".." entries are listed too when the pattern matches them, so callers that
    // recurse must skip them.
    while (dirent* entry = readdir(dir)) {
        // Windows reads "*.*" as every name.
        if (pattern != "*.*" && fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        FindEntry found;
        found.name = entry->d_name;
        struct stat status;
        const std::string native = nativeFolder + found.name;
        // lstat looks at the link itself and stat at its target, so a link to a folder is marked
        // as both. A dangling link is still listed, with size 0.
        found.link = lstat(native.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
        if (stat(native.c_str(), &status) == 0) {
            found.directory = S_ISDIR(status.st_mode);
            found.size = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
        } else if (entry->d_type == DT_DIR) {
            found.directory = true;
        }
        // Leaves out a name that Fill would have to cut, since the shortened name would not open.
        if (found.name.size() >= MAX_PATH) continue;
        state->entries.push_back(found);
    }
    closedir(dir);
    // readdir gives no particular order. Sorting without regard to case, with an exact comparison
    // for names such as "A" and "a", makes the result repeatable.
    std::sort(state->entries.begin(), state->entries.end(), [](const FindEntry& a, const FindEntry& b) {
        int folded = strcasecmp(a.name.c_str(), b.name.c_str());
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    // No match is reported like a folder that cannot be opened, so a valid handle comes with at
    // least one entry.
    if (state->entries.empty()) {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    Fill(state->entries[state->next++], findData);
    return state;
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData) {
    if (!findFile || findFile == INVALID_HANDLE_VALUE || !findData) return FALSE;
    auto* state = static_cast<FindState*>(findFile);
    // At the end findData keeps the last entry, and the handle still has to be closed.
    if (state->next >= state->entries.size()) return FALSE;
    Fill(state->entries[state->next++], findData);
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    if (!findFile || findFile == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<FindState*>(findFile);
    return TRUE;
}
