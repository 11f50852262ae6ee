#pragma once
// C stdio on a Windows-style path text.

#include <cstdio>

#include "path.h"

namespace KPHY {

// Opens working folder + path with an fopen mode; null when it cannot be opened.
std::FILE* OpenFile(const KUTL::Path& path, const char* mode);

}  // namespace KPHY
