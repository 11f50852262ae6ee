/*
 * Holds a path as text with a working folder beside it, and offers both text edits and disk
 * operations. Edits such as changing the extension or removing a prefix work on m_path alone,
 * while the disk operations resolve the path through GetFullPath first. Equality ignores letter
 * case and the kind of separator, and assignment builds on it: a path that already equals the new
 * one keeps its old spelling.
 */
#include "path.h"

#include <cctype>

#include "win32/files.h"
#include "win32/shell.h"

namespace KUTL {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\Maps/a.TXT" equals "c:/maps\A.txt", but lengths must match, so "maps" and "maps\" differ.
bool TextEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        bool sa = IsSeparator(a[i]);
        bool sb = IsSeparator(b[i]);
        if (sa != sb) return false;
        // The cast matters for bytes above 127: tolower is undefined for negative values other
        // than EOF.
        if (!sa && std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

void TrimTrailing(std::string& text) {
    while (!text.empty() && IsSeparator(text.back())) text.pop_back();
}

bool Status(const std::string& full, struct _stat64i32& status) {
    return _stat64i32(full.c_str(), &status) == 0;
}

}  // namespace

Path::Path(const char* path) : m_path(path ? path : "") {}

Path::Path(const std::string& path) : m_path(path) {}

Path& Path::operator=(const Path& other) {
    // Assigning "c:\maps" to "C:\Maps" changes nothing; code that needs the exact spelling has to
    // set the fields itself.
    if (this == &other || *this == other) return *this;
    m_path = other.m_path;
    m_workingDirectory = other.m_workingDirectory;
    return *this;
}

Path& Path::operator=(Path&& other) noexcept {
    if (this == &other || *this == other) return *this;
    m_path = std::move(other.m_path);
    m_workingDirectory = std::move(other.m_workingDirectory);
    return *this;
}

bool Path::operator==(const Path& other) const {
    return TextEqual(m_workingDirectory, other.m_workingDirectory) && TextEqual(m_path, other.m_path);
}

bool Path::Exists() const {
    struct _stat64i32 status;
    return Status(GetFullPath(), status);
}

// Returns 0 for a missing file as well as an empty one; Exists tells them apart.
uint32_t Path::GetSize() const {
    struct _stat64i32 status;
    return Status(GetFullPath(), status) ? status.st_size : 0;
}

int64_t Path::GetModifiedTime() const {
    struct _stat64i32 status;
    return Status(GetFullPath(), status) ? status.st_mtime_sec : 0;
}

// True only when this call made the last folder; one that already exists gives false, because
// _mkdir fails on it.
bool Path::CreateDirectory() const {
    // Parents are found on the full text, so a working folder takes part too.
    const Path full(GetFullPath());
    if (full.m_path.empty()) return false;
    const Path parent = full.GetParent();
    // Recursion builds from the top: for "C:\a\b\c" with only "C:\a" present, "C:\a\b" is made
    // first. It stops at an existing or empty parent, and a parent that could not be made shows up
    // as a failing _mkdir below.
    if (!parent.m_path.empty() && !parent.Exists()) parent.CreateDirectory();
    return _mkdir(full.m_path.c_str()) == 0;
}

bool Path::Copy(const Path& destination) const {
    if (!Exists()) return false;
    const Path target(destination.GetFullPath());
    const Path parent = target.GetParent();
    if (!parent.m_path.empty() && !parent.Exists()) parent.CreateDirectory();
    // The last argument, FALSE, lets the copy replace an existing target.
    return CopyFileA(GetFullPath().c_str(), target.m_path.c_str(), FALSE) != FALSE;
}

Path Path::GetDocumentsFolder() {
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) return Path();
    return Path(folder);
}

// The last dot must come after the last separator: "a.b\file" has no extension. "file." counts as
// having one, though GetExtension then returns an empty string.
bool Path::HasExtension() const {
    size_t dot = m_path.rfind('.');
    if (dot == std::string::npos) return false;
    size_t backslash = m_path.rfind('\\');
    size_t slash = m_path.rfind('/');
    if (backslash != std::string::npos && dot < backslash) return false;
    if (slash != std::string::npos && dot < slash) return false;
    return true;
}

std::string Path::GetExtension() const {
    if (!HasExtension()) return std::string();
    size_t dot = m_path.rfind('.');
    return m_path.substr(dot + 1);
}

// The extension is given without its dot: "a.txt" with "bak" becomes "a.bak", and an empty one
// just removes ".txt".
Path& Path::ChangeExtension(const std::string& extension) {
    if (HasExtension()) m_path.erase(m_path.rfind('.'));
    if (!extension.empty()) m_path += "." + extension;
    return *this;
}

Path Path::GetFileName() const {
    size_t backslash = m_path.rfind('\\');
    return Path(backslash == std::string::npos ? m_path : m_path.substr(backslash + 1));
}

// Trailing separators are dropped before the last part is cut, so "C:\a\b\" gives "C:\a" and
// "C:\a" gives "C:". A path without separators has an empty parent, which ends the recursion in
// CreateDirectory.
Path Path::GetParent() const {
    if (m_path.find_first_of("\\/") == std::string::npos) return Path();
    std::string text = m_path;
    TrimTrailing(text);
    size_t last = text.find_last_of("\\/");
    if (last != std::string::npos) {
        text.erase(last);
        TrimTrailing(text);
    }
    return Path(text);
}

// The result is built from text alone, so this path's working folder is not carried over. An empty
// left side returns the child unchanged, without a leading separator.
Path Path::operator+(const Path& child) const {
    if (m_path.empty()) return child;
    std::string text = m_path;
    TrimTrailing(text);
    return Path(text + "\\" + child.m_path);
}

Path& Path::operator+=(const Path& child) {
    Path joined = *this + child;
    if (!(joined == *this)) *this = joined;
    return *this;
}

// Letter case counts here, unlike in equality, but the kind of separator does not: "C:\maps\a.txt"
// without "C:/maps/" leaves "a.txt". On false the path is unchanged, as when nothing would remain
// after the prefix.
bool Path::RemovePrefix(const Path& prefix) {
    std::string head = prefix.m_path;
    TrimTrailing(head);
    if (m_path.size() <= head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
        bool sa = IsSeparator(m_path[i]);
        bool sb = IsSeparator(head[i]);
        if (sa != sb || (!sa && m_path[i] != head[i])) return false;
    }
    m_path.erase(0, head.size());
    TrimLeadingSeparators();
    return true;
}

Path& Path::TrimLeadingSeparators() {
    size_t first = 0;
    while (first < m_path.size() && IsSeparator(m_path[first])) ++first;
    m_path.erase(0, first);
    return *this;
}

Path& Path::TrimTrailingSeparators() {
    TrimTrailing(m_path);
    return *this;
}

}  // namespace KUTL
