/*
 * Settles the launch options' size and full-screen flag, falling back to the engine's own display
 * lookup when no custom size is given or the given one is refused. Refusals and editor conflicts
 * are shown in a console that waits for a key before it closes.
 */
#include <cstdio>

#include "window/displaymodelist.h"

#include "game/startup.h"
#include "systems/graphics.h"

namespace VRN {

bool ValidateResolution(uint32_t width, uint32_t height) {
    const KelvoGFX::DisplayModeList list;
    for (int32_t i = 0; i < list.count; ++i)
        if (static_cast<uint32_t>(list.modes[i].width) == width && static_cast<uint32_t>(list.modes[i].height) == height)
            return true;
    return false;
}

bool IsValidCustomSize(uint32_t width, uint32_t height) {
    return width >= 1 && width <= 16384 && height >= 1 && height <= 16384;
}

void ChooseDisplayMode(KENG::LaunchOptions& options) {
    bool fullScreen = options.fullscreen;
    unsigned width = options.width;
    unsigned height = options.height;
    const bool valid = IsValidCustomSize(width, height);
    // Without a custom size the lookup may replace all three values.
    if (!options.customResolution) {
        KENG::Graphics::FindDisplayResolution(&fullScreen, &width, &height);
    } else if (!valid || (fullScreen && !(width == 1920 && height == 1080) && !ValidateResolution(width, height))) {
        StartupConsole& console = Console();
        console.open();
        std::printf(fullScreen ? "Invalid full screen resolution supplied!" : "Invalid custom resolution supplied!");
        // The refused values are cleared first, so none of them reaches the lookup.
        fullScreen = false;
        width = height = 0;
        KENG::Graphics::FindDisplayResolution(&fullScreen, &width, &height);
        console.waitForKey();
        console.close();
    }
    options.fullscreen = fullScreen;
    options.width = width;
    options.height = height;
}

void IgnoreEditorConflicts(KENG::LaunchOptions& options) {
    StartupConsole& console = Console();
    if (options.customResolution) {
        console.open();
        std::fprintf(stderr,
                     "Ignoring custom resolution (--custom-resolution, -r). Conflicts with (--open-editor, -e)!\n");
        // Cleared before the wait, so the option is already off when the console closes.
        options.customResolution = false;
        console.waitForKey();
        console.close();
    }
    if (options.fullscreen) {
        console.open();
        std::fprintf(stderr, "Ignoring fullscreen (--fullscreen, -f). Conflicts with (--open-editor, -e)!\n");
        options.fullscreen = false;
        console.waitForKey();
        console.close();
    }
}

}  // namespace VRN
