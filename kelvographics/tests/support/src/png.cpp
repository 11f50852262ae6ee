/*
 * Writes RGBA test images as PNG files and makes single-colour ones; the vector SolidImage returns
 * can go to WritePng with the same width and height.
 */
#include "graphicstest/png.h"

#include <lodepng.h>

namespace graphicstest {

bool WritePng(const std::filesystem::path& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgba) {
    // Never looked at: a directory that could not be made shows up as a failed encode.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return lodepng::encode(path.string(), rgba, width, height) == 0;
}

std::vector<uint8_t> SolidImage(unsigned width, unsigned height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(width) * height * 4);
    for (unsigned i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {r, g, b, a});
    }
    return rgba;
}

}  // namespace graphicstest
