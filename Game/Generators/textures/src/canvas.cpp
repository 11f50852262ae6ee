/*
 * Paints RGBA pixels held in one row-by-row array. Fill overwrites whatever lies below, opacity
 * included, and Border is four fills; Blend mixes with what is there, and Glow is a disc of such
 * blends. The order of calls therefore decides what shows: a fill after a blend wipes it out.
 */
#include "texturegen/canvas.h"

#include <algorithm>
#include <cmath>

namespace texturegen {

void Canvas::Fill(int x, int y, int w, int h, Rgba colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
            pixels[static_cast<size_t>(row) * width + column] = colour;
}

void Canvas::Border(int x, int y, int w, int h, int thickness, Rgba colour) {
    Fill(x, y, w, thickness, colour);
    Fill(x, y + h - thickness, w, thickness, colour);
    Fill(x, y, thickness, h, colour);
    Fill(x + w - thickness, y, thickness, h, colour);
}

void Canvas::Blend(int x, int y, Rgba colour, int opacity) {
    // The colour's own opacity is ignored here; only the argument counts.
    if (x < 0 || y < 0 || x >= width || y >= height || opacity <= 0) return;
    Rgba& under = pixels[static_cast<size_t>(y) * width + x];
    const int a = std::min(opacity, 255);
    const int outAlpha = a + under.a * (255 - a) / 255;
    if (outAlpha == 0) return;
    // Channels are stored unmultiplied, hence the division: white at 128 over opaque black gives
    // 255 * 128 / 255 = 128.
    auto mix = [&](int top, int bottom) {
        return static_cast<uint8_t>((top * a + bottom * under.a * (255 - a) / 255) / outAlpha);
    };
    under = {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b), static_cast<uint8_t>(outAlpha)};
}

void Canvas::Glow(int cx, int cy, int radius, Rgba colour) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy)) / static_cast<float>(radius);
            // Squaring softens the rim: halfway out, an opacity of 200 is down to 50.
            if (d < 1.0f) Blend(x, y, colour, static_cast<int>(static_cast<float>(colour.a) * (1.0f - d) * (1.0f - d)));
        }
}

}  // namespace texturegen
