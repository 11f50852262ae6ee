// A shape file (.kshp) parsed from memory.

#include <cstdint>
#include <string>

#include "shapefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KPHY::ShapeFile file;
    std::string error;
    file.Parse(data, size, &error);
    return 0;
}
