#pragma once
// C stdio on a Windows-style path text.

#include <cstdio>

#include "path.h"

namespace KPHY {

// Opens working folder + path for reading with an fopen read mode; null when
// it cannot be opened or is not a regular file (a folder, a pipe).
std::FILE* OpenFile(const KUTL::Path& path, const char* mode);

}  // namespace KPHY
