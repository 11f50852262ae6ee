#pragma once
// Reading FBX files: binary 7.x (arrays raw or zlib-compressed) and ASCII.
// Every length in the file is checked against the data before it is used, and
// a damaged file is refused with a message naming what is wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fbx/fbxdocument.h"

namespace fbxfile {

// False with the reason in error when the data is not a readable FBX file.
bool Decode(const uint8_t* data, size_t size, Document& document, std::string& error);
bool Decode(const std::vector<uint8_t>& data, Document& document, std::string& error);
bool Decode(const std::string& data, Document& document, std::string& error);
// Path text may be Windows-style; it is mapped to the file system.
bool ReadFile(const std::string& path, Document& document, std::string& error);

}  // namespace fbxfile
