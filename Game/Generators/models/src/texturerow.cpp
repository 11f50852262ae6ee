/*
 * Computes square two-colour textures from table rows and writes each as a Photoshop document.
 * TexturePixel depends only on its arguments, as the writer asks for each point several times.
 */
#include "modelgen/texturerow.h"

#include <filesystem>

namespace modelgen {

Rgb TexturePixel(const TextureRow& row, int x, int y) {
    const int n = row.squares > 0 ? row.squares : 1;
    switch (row.pattern) {
    case Pattern::Bands: {
        const int band = row.size / n;
        if (band > 2 && y % band < band / 8) return row.dark;
        const int level = y / (band > 0 ? band : 1);
        // Steps from light towards dark in whole numbers: with 8 bands, light 150 and dark 90,
        // level 1 gives 150 - 60 / 8 = 143.
        auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * level / n); };
        return {mix(row.light.r, row.dark.r), mix(row.light.g, row.dark.g), mix(row.light.b, row.dark.b)};
    }
    case Pattern::Sheet: {
        const int frameWidth = row.size / 4;
        const int frameHeight = row.size / 2;
        // Eight frames, four across and two down, whose bar grows by an eighth each: at size 64,
        // frame 3 fills 8 of its 16 columns.
        const int frame = (y / frameHeight) * 4 + x / frameWidth;
        const int fx = x % frameWidth;
        const int fy = y % frameHeight;
        const bool bar = fy > frameHeight / 3 && fy < 2 * frameHeight / 3 && fx < frameWidth * (frame + 1) / 8;
        return bar ? row.light : row.dark;
    }
    case Pattern::Checker:
        break;
    }
    if (n > 1) {
        const int side = row.size / n;
        return ((x / side + y / side) % 2) ? row.dark : row.light;
    }
    // A single square is drawn as a framed panel; at size 64 the frame is 4 pixels wide.
    const int border = row.size / 16;
    const bool edge = x < border || y < border || x >= row.size - border || y >= row.size - border;
    return edge ? row.dark : row.light;
}

// Stops at the first failure and leaves the files already written.
bool WriteTextureRows(const std::string& folder, const TextureRow* rows, size_t count, std::string* error) {
    for (size_t i = 0; i < count; ++i) {
        const TextureRow& row = rows[i];
        const std::string path = (std::filesystem::path(folder) / row.file).string();
        if (!WritePhotoshopDocument(path, row.size, row.size,
                                    [&row](int x, int y) { return TexturePixel(row, x, y); })) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace modelgen
