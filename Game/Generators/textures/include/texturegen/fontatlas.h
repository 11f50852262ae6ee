#pragma once
// The game's bitmap fonts as the font program writes them ("<name>.DAT"
// metrics and the "<name>.png" atlas, white with the glyph's coverage as
// opacity), read back to draw the words of the interface textures.

#include <cstdint>
#include <string>
#include <vector>

#include "texturegen/canvas.h"

namespace texturegen {

struct FontAtlas {
    int width = 0, height = 0;          // atlas
    int cellWidth = 0, cellHeight = 0;  // 16 cells to a row from the top-left
    int firstChar = 0;
    uint8_t advance[256] = {};
    std::vector<uint8_t> rgba;
    std::vector<std::string>* drawn = nullptr;  // when set, every text drawn is added

    // Reads folder/<name>.DAT and folder/<name>.png; false with the reason in
    // error when either is missing or malformed.
    bool Load(const std::string& folder, const std::string& name, std::string* error);
    // True when the atlas holds a glyph for every character of text.
    bool Covers(const std::string& text) const;
    // The width of text drawn height pixels high.
    int TextWidth(const std::string& text, int height) const;
    // Draws text with its cells' top-left at (x, y), height pixels high
    // (nearest neighbour), blended over the canvas in colour.
    void Draw(Canvas& canvas, int x, int y, int height, const std::string& text, Rgba colour) const;
    // The same centred on (cx, cy).
    void DrawCentred(Canvas& canvas, int cx, int cy, int height, const std::string& text, Rgba colour) const;
};

// The two fonts the interface uses: the titles' and the body's.
struct Fonts {
    FontAtlas title;  // "Opificio"
    FontAtlas body;   // "MeiryoUI"
};

}  // namespace texturegen
