#pragma once
// A picture being drawn for a Photoshop document, row by row from the top.

#include <cstddef>
#include <vector>

#include "modelgen/photoshopwriter.h"

namespace texturegen {

using modelgen::Rgba;

struct Canvas {
    Canvas(int w, int h)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), Rgba{0, 0, 0, 0}) {}
    // Pixels outside the canvas are left out.
    void Fill(int x, int y, int w, int h, Rgba colour);
    // A frame of the given thickness inside the rectangle.
    void Border(int x, int y, int w, int h, int thickness, Rgba colour);
    // colour laid over the pixel with opacity 0..255 ("over" blending).
    void Blend(int x, int y, Rgba colour, int opacity);
    // A disc whose opacity falls from the centre's to none at the rim.
    void Glow(int cx, int cy, int radius, Rgba colour);
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int width;
    int height;
    std::vector<Rgba> pixels;  // transparent black at start
};

}  // namespace texturegen
