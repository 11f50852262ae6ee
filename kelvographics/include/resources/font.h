#pragma once
// A bitmap font: an atlas of equal cells, one per character from the first
// character on, row by row from the top-left, and a metrics file
// "..\..\Resources\Fonts\" + name + ".DAT" (273 bytes, little-endian): atlas
// width, atlas height, cell width, cell height (signed 32-bit each), the code
// of the first character (a byte) and the advance width of every code 0 to
// 255 (a byte each). The atlas is "Fonts\" + name + ".png".
//
// A font whose metrics file is missing or short, whose cells are empty or
// wider than the atlas, or whose atlas image did not load has no glyphs:
// its texts draw nothing. One warning names the file at fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvopointer.h"
#include "resources/ifont.h"

namespace KelvoGFX {

class DXDevice;
class Texture;

class Font : public iFont {
public:
    static constexpr int kMetricsSize = 273;

    // Stores the names and loads at once; made only by the resource manager.
    Font(DXDevice* device, const std::string& resourceName, const std::string& fontName);

    // -1 when loaded already; else reads the metrics and the atlas and 0.
    int Load();
    // Fonts are not hot-reloaded.
    bool Reload() override { return false; }
    int GetCharWidth(char c) override { return m_advances[static_cast<unsigned char>(c)]; }
    int GetCellWidth() override { return m_cellWidth; }
    int GetCellHeight() override { return m_cellHeight; }
    int GetLineHeight() override { return m_cellHeight; }

    // The atlas rectangle (u, v, width, height) of c in texture units, the
    // width being c's advance; false (rect untouched) when the font has no
    // glyphs or c is below the first character.
    bool GetGlyphRect(char c, float rect[4]) const;
    // The metrics and the atlas loaded and usable.
    bool HasGlyphs() const { return m_hasGlyphs; }
    // Takes the metrics from the bytes of a metrics file; false (and the
    // metrics unusable) when they are fewer than kMetricsSize or describe no
    // cells.
    bool ReadMetrics(const uint8_t* bytes, size_t size);

    const std::string& GetFontName() const { return m_fontName; }
    const KUTL::KelvoPointer<Texture>& GetTexture() const { return m_texture; }
    int32_t GetAtlasWidth() const { return m_atlasWidth; }
    int32_t GetAtlasHeight() const { return m_atlasHeight; }
    uint8_t GetFirstChar() const { return m_firstChar; }

private:
    DXDevice* m_device;
    bool m_loaded = false;
    std::string m_fontName;
    KUTL::KelvoPointer<Texture> m_texture;
    int32_t m_atlasWidth = 0;
    int32_t m_atlasHeight = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    uint8_t m_firstChar = 0;
    uint8_t m_advances[256] = {};
    bool m_hasGlyphs = false;
};

}  // namespace KelvoGFX
