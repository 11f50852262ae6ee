#pragma once
// Writing small PNG files for tests.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace graphicstest {

// Writes an RGBA8 image (top row first); false when it cannot be written.
bool WritePng(const std::filesystem::path& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgba);

// An image of one colour.
std::vector<uint8_t> SolidImage(unsigned width, unsigned height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

}  // namespace graphicstest
