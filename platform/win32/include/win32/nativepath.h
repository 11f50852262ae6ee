#pragma once
// Maps Windows-style path text to a name the Linux file system understands:
// '\' becomes '/', and where the path does not exist as written it is resolved
// one component at a time without regard to case, as on Windows. Components
// that match nothing are kept as written, so new files can still be created.

#include <string>
#include <string_view>

namespace win32 {

std::string ToNativePath(std::string_view windowsPath);

}  // namespace win32
