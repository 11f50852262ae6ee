// An ASCII FBX file decoded into the document the importer reads.

#include <cstdint>
#include <string>

#include "fbx/fbxfilereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fbxfile::Document document;
    std::string error;
    fbxfile::Decode(data, size, document, error);
    return 0;
}
