#include <cstdint>
#include <fstream>

#include "editorpictures/editorpictures.h"

namespace editorpictures {

namespace {

void Put16(std::ofstream& out, uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Layout: the 6-byte header, one 16-byte directory entry, then the image: a
// BITMAPINFOHEADER whose height counts the colour rows and the mask rows,
// the BGRA rows bottom-up, and the 1-bit mask (set where transparent), each
// mask row padded to 32 bits.
bool WriteIconFile(const std::string& path, const texturegen::Canvas& canvas) {
    const int w = canvas.width;
    const int h = canvas.height;
    if (w <= 0 || h <= 0 || w > 256 || h > 256) return false;
    const uint32_t maskRow = static_cast<uint32_t>((w + 31) / 32 * 4);
    const uint32_t imageSize = 40 + static_cast<uint32_t>(w * h * 4) + maskRow * static_cast<uint32_t>(h);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    out.put(static_cast<char>(w == 256 ? 0 : w));
    out.put(static_cast<char>(h == 256 ? 0 : h));
    out.put(0);   // no palette
    out.put(0);   // reserved
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, imageSize);
    Put32(out, 6 + 16);  // the image follows the directory
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) Put32(out, 0);  // no compression, sizes and palette left out
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const modelgen::Rgba p = canvas.At(x, y);
            out.put(static_cast<char>(p.b)).put(static_cast<char>(p.g)).put(static_cast<char>(p.r));
            out.put(static_cast<char>(p.a));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        for (uint32_t byte = 0; byte < maskRow; ++byte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = static_cast<int>(byte) * 8 + bit;
                if (x < w && canvas.At(x, y).a == 0) bits |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.put(static_cast<char>(bits));
        }
    }
    return static_cast<bool>(out);
}

}  // namespace editorpictures
