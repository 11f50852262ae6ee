#pragma once
// Reading a regular file whole; writing a file whole or not at all.

#include <cstddef>
#include <string>

namespace KUTL {

// Writes the bytes to a sibling file ("<path>.partial") and moves it over the
// target only when every byte was written and the file closed cleanly, so a
// failed write never leaves a truncated file that looks up to date; on failure
// the sibling is removed and the target stays as it was. The path is in the
// program's own (Windows-style) form.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

// Reads the regular file at path (Windows-style) whole into bytes. False with
// the reason in *error (when given) for a file that is missing, not a regular
// file (a pipe, device or folder is never read), larger than maxSize bytes
// (refused before anything is read) or unreadable; errno then tells which
// (ENOENT, ENOTDIR, ELOOP, EISDIR, EINVAL, EFBIG, EIO...). The platform
// layer's win32::ReadRegularFile, under the library's own name.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t maxSize, std::string* error = nullptr);

}  // namespace KUTL
