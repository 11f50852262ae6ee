#pragma once
// Reading a file named by a Windows-style path.

#include <string>

namespace D3D9Layer {

// '\' becomes '/', and a path that does not exist as written is looked up one
// component at a time without regard to letter case. False when the file
// cannot be found or read.
bool ReadWindowsFile(const std::string& path, std::string* bytes);

}  // namespace D3D9Layer
