/*
 * Loads a bitmap font, made of a binary metrics file and an atlas image, and turns characters into
 * texture rectangles. The constructor runs Load, which parses the metrics and takes the atlas from
 * the resource manager; both must succeed before the font counts as having glyphs. GetGlyphRect
 * relies on that one flag for its divisions and its texture access.
 */
#include "resources/font.h"

#include <cstdio>
#include <cstring>

#include "device/dxdevice.h"
#include "path.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "win32/regularfile.h"

namespace KelvoGFX {

namespace {

// Reads the low byte first, whatever the machine's byte order: 00 01 00 00 gives 256. The bytes
// are widened to unsigned before shifting, so a high bit in the last one does not overflow a
// signed int.
int32_t ReadInt32(const uint8_t* bytes) {
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void Warn(const std::string& path) {
    std::printf("Warning: Font has no glyphs! \"%s\"\n", path.c_str());
    std::fflush(stdout);
}

}  // namespace

Font::Font(DXDevice* device, const std::string& resourceName, const std::string& fontName)
    : iFont(resourceName), m_device(device), m_fontName(fontName) {
    Load();
}

// Layout: four 32-bit sizes, the first character code at byte 16, then the advances from byte 17.
// The fields are overwritten even when the final size check fails, so callers must go by the
// return value.
bool Font::ReadMetrics(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size < static_cast<size_t>(kMetricsSize)) {
        return false;
    }
    m_atlasWidth = ReadInt32(bytes);
    m_atlasHeight = ReadInt32(bytes + 4);
    m_cellWidth = ReadInt32(bytes + 8);
    m_cellHeight = ReadInt32(bytes + 12);
    m_firstChar = bytes[16];
    std::memcpy(m_advances, bytes + 17, sizeof(m_advances));
    // Columns = atlas width div cell width: at least one, or nothing divides.
    return m_cellWidth > 0 && m_cellHeight > 0 && m_atlasWidth >= m_cellWidth;
}

int Font::Load() {
    if (m_loaded) {
        return -1;
    }
    std::string metricsPath = "..\\..\\Resources\\Fonts\\" + m_fontName + ".DAT";
    uint8_t bytes[kMetricsSize];
    // Stays 0 when the file cannot be opened, so ReadMetrics rejects the unfilled buffer by its
    // size.
    size_t read = 0;
    // A regular file only: a pipe under the font's name would block the read.
    if (FILE* in = win32::OpenRegularFile(KUTL::Path(metricsPath).GetFullPath(), "rb")) {
        read = std::fread(bytes, 1, sizeof(bytes), in);
        std::fclose(in);
    }
    bool metrics = ReadMetrics(bytes, read);

    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    std::string atlasName = "Fonts\\" + m_fontName + ".png";
    if (resources != nullptr) {
        m_texture = resources->GetTexture(atlasName);
    }
    // The default texture stands in for a missing atlas; it holds no glyphs.
    Texture* atlas = m_texture.Get();
    bool image = atlas != nullptr && !atlas->IsDefaultTexture() && atlas->GetWidth() > 0 && atlas->GetHeight() > 0;

    m_hasGlyphs = metrics && image;
    if (!metrics) {
        Warn(metricsPath);
    } else if (!image) {
        Warn("..\\..\\Resources\\" + atlasName);
    }
    // Set after a failure too: a second Load returns -1 without trying again.
    m_loaded = true;
    return 0;
}

bool Font::GetGlyphRect(char c, float rect[4]) const {
    // Through unsigned char, codes from 128 up stay positive where char is signed.
    unsigned code = static_cast<unsigned char>(c);
    if (!m_hasGlyphs || code < m_firstChar) {
        return false;
    }
    // With a 256 by 256 atlas, 16 by 16 cells and first character 32, 'A' (65) is cell 33: column
    // 1, row 2, so the rectangle starts at 0.0625, 0.125.
    int columns = m_atlasWidth / m_cellWidth;
    int i = static_cast<int>(code - m_firstChar);
    float width = static_cast<float>(m_texture->GetWidth());
    float height = static_cast<float>(m_texture->GetHeight());
    rect[0] = static_cast<float>(m_cellWidth) * static_cast<float>(i % columns) / width;
    rect[1] = static_cast<float>(m_cellHeight) * static_cast<float>(i / columns) / height;
    // Advances are indexed by the full character code, not by the cell number, and the glyph's
    // width is its advance rather than the cell width.
    rect[2] = static_cast<float>(m_advances[code]) / width;
    rect[3] = static_cast<float>(m_cellHeight) / height;
    return true;
}

}  // namespace KelvoGFX
