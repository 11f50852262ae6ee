#pragma once
// A textured, coloured 2D quad placed in pixels of the drawing camera's
// viewport. Alignments are 0 to 8, row x 3 + column (0 top-left, 4 centre,
// 8 bottom-right); other values change nothing.

#include <cstdint>

#include "device/renderable.h"
#include "matrix3.h"
#include "records/color.h"

namespace KelvoGFX {

class iSprite : public Renderable {
public:
    ~iSprite() override = default;
    // The texture's size in pixels; 0 without a texture.
    virtual int32_t GetTextureWidth() = 0;
    virtual int32_t GetTextureHeight() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetColor(const Color& colour) = 0;
    // Transform := translation (x, y) x scale (width, height).
    virtual void SetRect(int x, int y, int width, int height) = 0;
    virtual void SetTransform(const KMAT::Matrix3& transform) = 0;
    // (u, v, width, height); in texels unless normalized.
    virtual void SetTextureRect(const float rect[4], bool normalized) = 0;
    // The viewport point the sprite is placed from.
    virtual void SetScreenAlignment(int8_t alignment) = 0;
    // The point of the sprite that sits there.
    virtual void SetSpriteAlignment(int8_t alignment) = 0;
};

}  // namespace KelvoGFX
