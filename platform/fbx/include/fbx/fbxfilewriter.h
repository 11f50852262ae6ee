#pragma once
// Writing a document as an FBX 7.4 file, binary (large arrays zlib-compressed)
// or ASCII. A document with an index out of range (a polygon vertex, a mesh,
// a material slot or a texture link), a polygon of no vertices or a hierarchy
// deeper than kMaxNodeDepth is refused with the reason, and nothing is written.

#include <cstdint>
#include <string>
#include <vector>

#include "fbx/fbxdocument.h"

namespace fbxfile {

struct WriteOptions {
    bool compressArrays = true;  // binary: zlib for arrays worth it
    uint32_t version = 7400;     // binary: 7400, or 7500 and later with 64-bit record offsets
};

bool EncodeBinary(const Document& document, std::vector<uint8_t>& out, std::string& error,
                  const WriteOptions& options = {});
bool EncodeAscii(const Document& document, std::string& out, std::string& error);
// Path text may be Windows-style; it is mapped to the file system. A failed
// write is reported, and no partial file is left behind.
bool WriteBinaryFile(const Document& document, const std::string& path, std::string& error,
                     const WriteOptions& options = {});
bool WriteAsciiFile(const Document& document, const std::string& path, std::string& error);

// Empty when the document can be written, otherwise the reason it cannot.
std::string Validate(const Document& document);

}  // namespace fbxfile
