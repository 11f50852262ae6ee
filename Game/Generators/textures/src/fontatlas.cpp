/*
 * Loads a fixed-grid bitmap font and draws strings by sampling the opacity of its cells. Load has
 * to succeed before Covers, TextWidth or Draw give real results: on an unloaded atlas TextWidth
 * returns 0 and Draw only records the text. Each byte of a string is taken as one character.
 */
#include "texturegen/fontatlas.h"

#include <lodepng.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace texturegen {

namespace {

constexpr int kColumns = 16;
// Four 32-bit numbers, the first character's byte, then an advance for each of the 256 byte
// values.
constexpr size_t kMetricsSize = 17 + 256;

int32_t GetInt32(const std::vector<char>& bytes, size_t at) {
    // The lowest byte comes first in the file: 0, 1, 0, 0 gives 256.
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(value);
}

}  // namespace

bool FontAtlas::Load(const std::string& folder, const std::string& name, std::string* error) {
    const std::string base = folder + "/" + name;
    std::ifstream in(base + ".DAT", std::ios::binary);
    const std::vector<char> metrics((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty, so this test catches it as well as a wrong
    // length.
    if (metrics.size() != kMetricsSize) {
        if (error) *error = "cannot read the metrics " + base + ".DAT";
        return false;
    }
    width = GetInt32(metrics, 0);
    height = GetInt32(metrics, 4);
    cellWidth = GetInt32(metrics, 8);
    cellHeight = GetInt32(metrics, 12);
    firstChar = static_cast<uint8_t>(metrics[16]);
    std::memcpy(advance, metrics.data() + 17, 256);
    unsigned w = 0, h = 0;
    // lodepng appends to the vector it is given, so an earlier atlas has to go first.
    rgba.clear();
    if (lodepng::decode(rgba, w, h, base + ".png") != 0 || static_cast<int>(w) != width ||
        static_cast<int>(h) != height || cellWidth <= 0 || cellHeight <= 0 || cellWidth * kColumns > width) {
        if (error) *error = "cannot read the atlas " + base + ".png";
        return false;
    }
    return true;
}

bool FontAtlas::Covers(const std::string& text) const {
    for (char c : text) {
        const int code = static_cast<uint8_t>(c);
        if (code < firstChar || advance[code] == 0) return false;
        const int index = code - firstChar;
        // The whole row must lie inside the picture: index 35 is in row 2 and needs three cell
        // heights.
        if ((index / kColumns + 1) * cellHeight > height) return false;
    }
    return true;
}

int FontAtlas::TextWidth(const std::string& text, int pixelHeight) const {
    int total = 0;
    for (char c : text) total += advance[static_cast<uint8_t>(c)];
    return cellHeight > 0 ? total * pixelHeight / cellHeight : 0;
}

void FontAtlas::Draw(Canvas& canvas, int x, int y, int pixelHeight, const std::string& text, Rgba colour) const {
    // Recorded before the size check, so that an atlas with no font loaded still lists its texts.
    if (drawn) drawn->push_back(text);
    if (cellHeight <= 0 || pixelHeight <= 0) return;
    int pen = 0;  // in atlas pixels
    for (char c : text) {
        const int code = static_cast<uint8_t>(c);
        if (code < firstChar || advance[code] == 0) continue;
        const int index = code - firstChar;
        const int cellX = (index % kColumns) * cellWidth;
        const int cellY = (index / kColumns) * cellHeight;
        if (cellY + cellHeight > height) continue;
        // The pen is scaled as a sum, so rounding does not pile up: two advances of 7 at half size
        // end at 7, not at 3 + 3.
        const int left = x + pen * pixelHeight / cellHeight;
        const int cellPixels = cellWidth * pixelHeight / cellHeight;
        for (int dy = 0; dy < pixelHeight; ++dy) {
            const int sy = cellY + dy * cellHeight / pixelHeight;
            for (int dx = 0; dx < cellPixels; ++dx) {
                const int sx = cellX + dx * cellHeight / pixelHeight;
                const int coverage = rgba[(static_cast<size_t>(sy) * static_cast<size_t>(width) + sx) * 4 + 3];
                if (coverage == 0) continue;
                canvas.Blend(left + dx, y + dy, colour, coverage * colour.a / 255);
            }
        }
        pen += advance[code];
    }
}

void FontAtlas::DrawCentred(Canvas& canvas, int cx, int cy, int pixelHeight, const std::string& text,
                            Rgba colour) const {
    Draw(canvas, cx - TextWidth(text, pixelHeight) / 2, cy - pixelHeight / 2, pixelHeight, text, colour);
}

}  // namespace texturegen
