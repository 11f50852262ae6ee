#pragma once
// The full-screen sizes of the primary display at the desktop's colour depth
// and refresh rate, sorted by width. Built by the constructor; entries and
// count are read directly.

#include <cstdint>

#include "window/displaymode.h"

namespace KelvoGFX {

struct DisplayModeList {
    static constexpr int32_t kCapacity = 32;

    // Looks at the first 32 modes the display reports: keeps those with the
    // desktop's depth and frequency, drops a mode of the same size as the one
    // kept just before it, then sorts by width (equal widths in no set order).
    DisplayModeList();

    DisplayMode modes[kCapacity];
    int32_t count;
};

}  // namespace KelvoGFX
