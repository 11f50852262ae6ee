#pragma once
// One display mode: size, colour depth and refresh rate.

#include <cstdint>

namespace KelvoGFX {

struct DisplayMode {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t refreshRate;  // Hz
};

}  // namespace KelvoGFX
