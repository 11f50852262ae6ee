// Writes a bitmap font from a TrueType font: the atlas "<name>.png" of the
// characters 32 to 255 (Latin-1), 16 equal cells to a row from the top-left,
// white with the glyph's coverage as opacity, and the metrics "<name>.DAT"
// (273 bytes, little-endian): atlas width, atlas height, cell width, cell
// height (signed 32-bit), the first character (a byte) and the advance width
// of every code 0 to 255 (a byte; 0 for codes below the first character and
// characters the font lacks).
//
//   FontGenerator <font file> <pixel height> <output folder> <name>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <lodepng.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wholefile.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kColumns = 16;
constexpr int kCharCount = 256 - kFirstChar;
// Rounded up so that a part-filled last row still counts: (224 + 15) / 16 = 14.
constexpr int kRows = (kCharCount + kColumns - 1) / kColumns;
// Four 4-byte integers, the first character's byte and 256 advances: 16 + 1 + 256.
constexpr int kMetricsSize = 273;

// One character's rendered bitmap, placed relative to its cell's top-left corner. The defaults
// stand for a character the font lacks: no advance and nothing to draw.
struct Glyph {
    bool present = false;
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

// Writes in place, so out must already hold at + 4 bytes. Shifting the unsigned copy gives the
// same bytes on any host byte order.
void PutInt32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "FontGenerator: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Works in two passes, because the cell width is known only once every glyph has been loaded: the
// first copies the bitmaps out of FreeType and finds the widest advance, the second lays them into
// the atlas. Any failure ends the program with status 1.
int main(int argc, char** argv) {
    if (argc != 5) {
        return Fail("usage: FontGenerator <font file> <pixel height> <output folder> <name>");
    }
    const std::string fontFile = argv[1];
    // atoi gives 0 for text that is not a number, which the range check below then refuses.
    const int pixelHeight = std::atoi(argv[2]);
    const std::string folder = argv[3];
    const std::string name = argv[4];
    if (pixelHeight < 4 || pixelHeight > 128) {
        return Fail("the pixel height must be 4 to 128");
    }

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return Fail("FreeType could not start");
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixelHeight) != 0) {
        // Also frees the face if it was opened and only setting the size failed.
        FT_Done_FreeType(library);
        return Fail("cannot read the font " + fontFile);
    }
    // 26.6 fixed point: ascender up, descender down from the baseline.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    // FreeType's descender is negative below the baseline, hence the sign change. Adding 63 rounds
    // up to whole pixels: -480 (7.5 pixels) gives 543 >> 6 = 8.
    const int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int cellHeight = ascender + descender;

    // Indexed by the character code itself; the entries below kFirstChar keep their defaults and
    // so give the zero advances in the metrics.
    std::vector<Glyph> glyphs(256);
    // Starts at 1 so that the atlas has some width even if no glyph loads.
    int cellWidth = 1;
    for (int code = kFirstChar; code < 256; ++code) {
        Glyph& glyph = glyphs[static_cast<size_t>(code)];
        // Index 0 is the font's missing-glyph picture, which would otherwise be drawn for each
        // character it lacks.
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0 ||
            FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        glyph.present = true;
        // Adding 32 rounds to the nearest pixel: 595 (about 9.3) gives 627 >> 6 = 9. The clamp
        // makes the value fit its single byte in the metrics.
        glyph.advance = std::clamp(static_cast<int>((slot->advance.x + 32) >> 6), 0, 255);
        // A glyph reaching left of its origin is moved right instead, so that it cannot spill into
        // the cell before it.
        glyph.left = std::max(0, slot->bitmap_left);
        // bitmap_top counts up from the baseline, rows count down from the cell's top: ascender 30
        // and top 23 start at row 7. The result is negative for a glyph taller than the ascender.
        glyph.top = ascender - slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        // The next FT_Load_Char overwrites the slot, so the coverage is copied. The copy is
        // packed, while the slot's rows lie pitch bytes apart, which can be more than the width.
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                glyph.coverage[static_cast<size_t>(y * glyph.width + x)] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            }
        }
        // Only advances count here, so each one fits its cell, but a bitmap may be wider and is
        // then cut off below.
        cellWidth = std::max(cellWidth, glyph.advance);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const int atlasWidth = kColumns * cellWidth;
    const int atlasHeight = kRows * cellHeight;
    std::vector<uint8_t> rgba(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight) * 4, 0);
    // The clear pixels are white too, so filtering at a glyph's edge does not blend in a dark
    // colour.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (int code = kFirstChar; code < 256; ++code) {
        const Glyph& glyph = glyphs[static_cast<size_t>(code)];
        // For "A", code 65, the index is 33: column 1 of row 2.
        const int cellX = ((code - kFirstChar) % kColumns) * cellWidth;
        const int cellY = ((code - kFirstChar) / kColumns) * cellHeight;
        for (int y = 0; y < glyph.height; ++y) {
            const int row = glyph.top + y;
            if (row < 0 || row >= cellHeight) continue;  // clipped to the cell
            for (int x = 0; x < glyph.width; ++x) {
                const int column = glyph.left + x;
                // Keeps a wide glyph out of the next cell. There is no check for a negative column
                // because left is never below 0.
                if (column >= cellWidth) continue;
                const size_t pixel = (static_cast<size_t>(cellY + row) * static_cast<size_t>(atlasWidth) +
                                      static_cast<size_t>(cellX + column)) * 4;
                rgba[pixel + 3] = glyph.coverage[static_cast<size_t>(y * glyph.width + x)];
            }
        }
    }

    std::vector<uint8_t> metrics(kMetricsSize, 0);
    PutInt32(metrics, 0, atlasWidth);
    PutInt32(metrics, 4, atlasHeight);
    PutInt32(metrics, 8, cellWidth);
    PutInt32(metrics, 12, cellHeight);
    metrics[16] = static_cast<uint8_t>(kFirstChar);
    for (int code = 0; code < 256; ++code) {
        metrics[17 + static_cast<size_t>(code)] = static_cast<uint8_t>(glyphs[static_cast<size_t>(code)].advance);
    }

    std::vector<unsigned char> png;
    if (lodepng::encode(png, rgba, static_cast<unsigned>(atlasWidth), static_cast<unsigned>(atlasHeight)) != 0) {
        return Fail("cannot encode the atlas");
    }
    const std::string base = folder + "/" + name;
    // The metrics are written only once the atlas has been, so a failed atlas leaves no new .DAT
    // behind.
    if (!KUTL::WriteWholeFile(base + ".png", png.data(), png.size()) ||
        !KUTL::WriteWholeFile(base + ".DAT", metrics.data(), metrics.size())) {
        return Fail("cannot write " + base + ".png and .DAT");
    }
    std::printf("%s: %d x %d atlas of %d x %d cells\n", name.c_str(), atlasWidth, atlasHeight, cellWidth, cellHeight);
    return 0;
}
