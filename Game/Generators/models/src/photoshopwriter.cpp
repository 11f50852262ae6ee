/*
 * Writes an uncompressed 8-bit RGB or RGBA Photoshop document from a callback that gives the
 * colour at each point. Both public overloads end in Write, which builds the whole file in memory
 * before opening it.
 */
#include "modelgen/photoshopwriter.h"

#include <fstream>

namespace modelgen {
namespace {

void Put16(std::string& bytes, uint32_t v) {
    bytes += static_cast<char>((v >> 8) & 0xFF);
    bytes += static_cast<char>(v & 0xFF);
}
// The format is big-endian, so the high half goes first: 64 becomes the bytes 00 00 00 40.
void Put32(std::string& bytes, uint32_t v) {
    Put16(bytes, v >> 16);
    Put16(bytes, v & 0xFFFF);
}

bool Write(const std::string& path, int width, int height, int channels,
           const std::function<Rgba(int x, int y)>& pixel) {
    if (width <= 0 || height <= 0) return false;
    std::string bytes = "8BPS";
    Put16(bytes, 1);  // version
    bytes.append(6, '\0');
    Put16(bytes, static_cast<uint32_t>(channels));
    Put32(bytes, static_cast<uint32_t>(height));
    Put32(bytes, static_cast<uint32_t>(width));
    Put16(bytes, 8);  // bits per channel
    Put16(bytes, 3);  // RGB
    // Three zero lengths stand for the colour mode, image resource and layer sections, all left
    // empty.
    for (int section = 0; section < 3; ++section) Put32(bytes, 0);
    Put16(bytes, 0);  // raw planes
    bytes.reserve(bytes.size() + static_cast<size_t>(width) * static_cast<size_t>(height) * channels);
    // Planes are stored one after another, so the callback runs once per channel for each point
    // and must give the same colour every time. The channel count must not exceed the four planes.
    for (int channel = 0; channel < channels; ++channel)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgba c = pixel(x, y);
                const uint8_t planes[4] = {c.r, c.g, c.b, c.a};
                bytes += static_cast<char>(planes[channel]);
            }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

bool WritePhotoshopDocument(const std::string& path, int width, int height,
                            const std::function<Rgb(int x, int y)>& pixel) {
    return Write(path, width, height, 3, [&pixel](int x, int y) {
        const Rgb c = pixel(x, y);
        // With three channels the alpha is never written; it only completes the Rgba.
        return Rgba{c.r, c.g, c.b, 255};
    });
}

bool WritePhotoshopDocument(const std::string& path, int width, int height,
                            const std::function<Rgba(int x, int y)>& pixel) {
    return Write(path, width, height, 4, pixel);
}

}  // namespace modelgen
