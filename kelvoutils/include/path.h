#pragma once
// A file or folder name held as Windows-style text ('\' joins, '/' also
// separates), plus a working-folder text that every file-system operation puts
// in front of it (plain concatenation).

#include <cstdint>
#include <string>

namespace KUTL {

class Path {
public:
    Path() = default;
    Path(const char* path);
    Path(const std::string& path);
    Path(const Path& other) = default;
    Path(Path&& other) noexcept = default;

    // Keeps the current texts when the two paths already compare equal, so
    // assigning "A\B" to a path holding "a/b" leaves "a/b".
    Path& operator=(const Path& other);
    Path& operator=(Path&& other) noexcept;

    // Working folders first, then paths: same length, ASCII case-insensitive,
    // any separator matches any separator.
    bool operator==(const Path& other) const;
    bool operator!=(const Path& other) const { return !(*this == other); }

    // File-system queries on the full text (working folder + path).
    bool Exists() const;
    uint32_t GetSize() const;           // 0 when the status cannot be read
    int64_t GetModifiedTime() const;    // seconds since 1970, 0 when unreadable
    // Creates missing parents first; true only when the folder itself was made
    // (false when it already exists).
    bool CreateDirectory() const;
    // Copies this file over the destination (full texts on both sides),
    // creating the destination's parent folder when missing.
    bool Copy(const Path& destination) const;
    // The user's documents folder, empty when it cannot be determined.
    static Path GetDocumentsFolder();

    // Text operations on the path text only.
    bool HasExtension() const;
    std::string GetExtension() const;                 // without the dot
    Path& ChangeExtension(const std::string& extension);  // "" removes it
    Path GetFileName() const;                         // only '\' separates
    Path GetParent() const;
    Path operator+(const Path& child) const;          // joins with one '\'
    Path& operator+=(const Path& child);
    // Case-sensitive prefix removal (separators interchangeable), leading
    // separators of the rest removed too.
    bool RemovePrefix(const Path& prefix);
    Path& TrimLeadingSeparators();
    Path& TrimTrailingSeparators();

    // Working folder + path, as used for every file-system call.
    std::string GetFullPath() const { return m_workingDirectory + m_path; }

    std::string m_path;
    std::string m_workingDirectory;
};

}  // namespace KUTL
