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

}  // namespace editortest
