#pragma once
// Opening files for reading only when they are regular files. A pipe, a device
// or a folder under a name a reader expects (a watched source, a settings
// file) would block the open or the first read for ever, or read as garbage:
// such paths are refused with a reason instead, as are missing files and
// dangling or looping links.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace win32 {

// The path (Windows-style text) names a regular file, links followed.
bool IsRegularFile(std::string_view windowsPath);

// Opens a regular file for reading with an fopen read mode ("r" or "rb").
// Null with the reason in *error (when given) and errno set otherwise: the
// open's own errno, or EISDIR / EINVAL for a folder / another kind of file.
// A pipe is opened without waiting for a writer and never read.
std::FILE* OpenRegularFile(std::string_view windowsPath, const char* mode, std::string* error = nullptr);

// Reads the regular file at the path whole into bytes. False with the reason
// in *error (when given) for a file that is missing, not a regular file (a
// pipe, device or folder is never read), larger than maxSize bytes (refused
// before anything is read, and held to it should it grow meanwhile) or
// unreadable; errno then tells which (ENOENT, ENOTDIR, ELOOP, EISDIR, EINVAL,
// EFBIG, EIO...). bytes is empty after a failure.
bool ReadRegularFile(std::string_view windowsPath, std::string& bytes, size_t maxSize, std::string* error = nullptr);

}  // namespace win32
