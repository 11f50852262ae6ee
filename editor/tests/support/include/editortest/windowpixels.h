#pragma once
// What the X server shows of a window, read back for tests.

#include <cstdint>
#include <string>
#include <vector>

namespace editortest {

// The window's pixels as 0xRRGGBB, row by row from the top; empty when the
// window cannot be read.
std::vector<uint32_t> ReadWindowPixels(unsigned long window, int width, int height);

// Whether a top-level window of exactly that title is mapped on the screen
// (what the X server shows, not what the toolkit believes).
bool TopLevelWindowViewable(const std::string& title);

// What a top-level window of that title tells a window manager: the window
// it stays above (WM_TRANSIENT_FOR), its _NET_WM_STATE atoms by name, and
// the decoration bits of its _MOTIF_WM_HINTS (-1 when it sets none).
struct WindowManagerHints {
    bool found = false;
    unsigned long window = 0;
    unsigned long transientFor = 0;
    std::vector<std::string> states;
    long decorations = -1;
};
WindowManagerHints ReadWindowManagerHints(const std::string& title);

}  // namespace editortest
