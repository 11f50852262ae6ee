// brim.config read from a stream, as the converter reads the file.

#include <cstdint>
#include <cstdio>

#include "brimconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file) return 0;
    ReadBrimConfig(file);
    std::fclose(file);
    return 0;
}
