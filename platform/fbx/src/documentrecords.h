#pragma once
// Between a document and the record tree of an FBX 7.4 file.

#include <string>
#include <vector>

#include "fbx/fbxdocument.h"
#include "record.h"

namespace fbxfile {

// The document must have passed Validate. binaryNames: object names as
// "name\0\1Class" (binary) rather than "Class::name" (ASCII).
std::vector<Record> ToRecords(const Document& document, bool binaryNames, uint32_t version = 7400);
bool FromRecords(const std::vector<Record>& records, Document& document, std::string& error);

}  // namespace fbxfile
