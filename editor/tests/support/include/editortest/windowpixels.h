#pragma once
// What the X server shows of a window, read back for tests.

#include <cstdint>
#include <vector>

namespace editortest {

// The window's pixels as 0xRRGGBB, row by row from the top; empty when the
// window cannot be read.
std::vector<uint32_t> ReadWindowPixels(unsigned long window, int width, int height);

}  // namespace editortest
