#pragma once
// Photoshop documents built in memory for the converter's tests.

#include <cstdint>
#include <string>

namespace testsupport {

inline std::string Be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

// A document as written: header, the three sections, the compression value and
// the image data after it.
struct PhotoshopFile {
    std::string signature = "8BPS";
    uint16_t version = 1;
    uint16_t channels = 3;
    uint32_t height = 2;
    uint32_t width = 3;
    uint16_t depth = 8;
    uint16_t mode = 3;
    std::string sections[3] = {};
    uint16_t compression = 0;
    std::string data = {};

    std::string Bytes() const {
        std::string bytes = signature + Be16(version) + std::string(6, '\0') + Be16(channels) + Be32(height) +
                            Be32(width) + Be16(depth) + Be16(mode);
        for (const std::string& section : sections) bytes += Be32(static_cast<uint32_t>(section.size())) + section;
        return bytes + Be16(compression) + data;
    }
};

}  // namespace testsupport

