#pragma once
// Bitmap fonts for tests: ".DAT" metrics files, and atlases of a given size
// that need no image (the recording stand-in loads none).

#include <cstdint>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"

namespace graphicstest {

struct FontMetrics {
    int32_t atlasWidth = 256;
    int32_t atlasHeight = 256;
    int32_t cellWidth = 16;
    int32_t cellHeight = 16;
    uint8_t firstChar = 32;
    // Every code's advance unless set in advances.
    uint8_t advance = 10;
    std::vector<std::pair<uint8_t, uint8_t>> advances;
};

// The 273 bytes of a metrics file (only the first size of them).
inline std::string MetricsBytes(const FontMetrics& m, size_t size = 273) {
    std::string bytes(273, '\0');
    auto put = [&](size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    };
    put(0, m.atlasWidth);
    put(4, m.atlasHeight);
    put(8, m.cellWidth);
    put(12, m.cellHeight);
    bytes[16] = static_cast<char>(m.firstChar);
    for (int code = 0; code < 256; ++code) bytes[17 + code] = static_cast<char>(m.advance);
    for (auto [code, width] : m.advances) bytes[17 + code] = static_cast<char>(width);
    return bytes.substr(0, size);
}

// Caches an atlas of the given size for the font name, as GetTexture would
// find it: a render target, which the recording stand-in makes and binds.
inline void AddAtlas(KelvoGFX::DXDevice* device, const std::string& fontName, unsigned width, unsigned height) {
    std::string name = "Fonts\\" + fontName + ".png";
    device->GetResourceManager()->Add<KelvoGFX::Texture>(
        name, new KelvoGFX::RenderTarget(name, device, width, height, D3DFMT_A8R8G8B8));
}

}  // namespace graphicstest
