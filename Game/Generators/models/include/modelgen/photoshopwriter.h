#pragma once
// Photoshop documents as the converter reads them: RGB, 8 bits per channel,
// raw (uncompressed) planes, empty colour-mode, resource and layer sections;
// RGBA documents carry the opacity as a fourth plane.

#include <cstdint>
#include <functional>
#include <string>

namespace modelgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A width x height document whose pixel (x, y) is pixel(x, y); false when it
// cannot be written.
bool WritePhotoshopDocument(const std::string& path, int width, int height,
                            const std::function<Rgb(int x, int y)>& pixel);
bool WritePhotoshopDocument(const std::string& path, int width, int height,
                            const std::function<Rgba(int x, int y)>& pixel);

}  // namespace modelgen
