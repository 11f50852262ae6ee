/*
 * Lists the display sizes that Windows reports with the desktop's current colour depth and refresh
 * rate, sorted by width. The constructor does all the work.
 */
#include "window/displaymodelist.h"

#include <algorithm>

#include "window/winuser.h"

namespace KelvoGFX {

DisplayModeList::DisplayModeList() : modes{}, count(0) {
    DEVMODEW desktop = {};
    desktop.dmSize = sizeof(DEVMODEW);
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop);

    DEVMODEW mode = {};
    mode.dmSize = sizeof(DEVMODEW);
    // The limit applies to mode numbers tried, not modes kept, so count cannot pass kCapacity
    // either.
    for (DWORD number = 0; number < static_cast<DWORD>(kCapacity) && EnumDisplaySettingsW(nullptr, number, &mode);
         ++number) {
        if (mode.dmBitsPerPel != desktop.dmBitsPerPel || mode.dmDisplayFrequency != desktop.dmDisplayFrequency) {
            continue;
        }
        // Compares with the last mode kept only, so a size that comes back after a different one
        // is listed again.
        if (count > 0 && static_cast<DWORD>(modes[count - 1].width) == mode.dmPelsWidth &&
            static_cast<DWORD>(modes[count - 1].height) == mode.dmPelsHeight) {
            continue;
        }
        modes[count++] = {static_cast<int32_t>(mode.dmPelsWidth), static_cast<int32_t>(mode.dmPelsHeight),
                          static_cast<int32_t>(desktop.dmBitsPerPel), static_cast<int32_t>(desktop.dmDisplayFrequency)};
    }
    // The stable sort leaves modes of equal width in the order Windows gave them.
    std::stable_sort(modes, modes + count, [](const DisplayMode& a, const DisplayMode& b) {
        return static_cast<uint32_t>(a.width) < static_cast<uint32_t>(b.width);
    });
}

}  // namespace KelvoGFX
