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
// The largest file read, refused by its size before anything is read. The
// file is held whole while its tree is decoded, within the decoded-memory
// budget of 1 GiB: a binary scene that fits the budget is smaller than that
// (array elements are kept at 8 bytes, stored at 4 or 8), and the converter's
// scenes are a few megabytes.
inline constexpr size_t kMaxFileBytes = size_t(1) << 30;

// Path text may be Windows-style; it is mapped to the file system. Only a
// regular file of at most kMaxFileBytes is read.
bool ReadFile(const std::string& path, Document& document, std::string& error);

}  // namespace fbxfile
