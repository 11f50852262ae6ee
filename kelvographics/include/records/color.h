#pragma once
// A colour of four floats: red, green, blue and opacity.

#include "registermeta.h"

namespace KelvoGFX {

struct Color {
    Color() = default;
    Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color& other) const = default;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

}  // namespace KelvoGFX

// Meta type "Color": members "r", "g", "b", "a".
KUTL_DECLARE_META(KelvoGFX::Color)
