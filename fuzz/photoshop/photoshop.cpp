// A Photoshop document decoded; small images are encoded as PNG in memory
// too (the file write is the converter's, not the reader's).

#include <lodepng.h>

#include <cstdint>
#include <string>
#include <vector>

#include "photoshopdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    KPSD::PhotoshopData reader(document);
    if (!reader.ReadHeader() || !reader.SkipSections() || !reader.ReadImageData()) return 0;
    if (uint64_t{reader.m_width} * reader.m_height > 65536) return 0;
    std::vector<unsigned char> png;
    lodepng::encode(png, reader.m_pixels.data(), reader.m_width, reader.m_height, LCT_RGBA, 8);
    return 0;
}
