#pragma once
// Writing a file whole or not at all.

#include <cstddef>
#include <string>

namespace KUTL {

// Writes the bytes to a sibling file ("<path>.partial") and moves it over the
// target only when every byte was written and the file closed cleanly, so a
// failed write never leaves a truncated file that looks up to date; on failure
// the sibling is removed and the target stays as it was. The path is in the
// program's own (Windows-style) form.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace KUTL
