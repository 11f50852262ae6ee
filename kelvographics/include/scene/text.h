#pragma once
// A text of the scene manager's list: one quad per byte of the text, each as
// wide as the character's advance and as high as the size, in "TEXT" white
// 32 pixels high at the viewport's top-left corner by default. No byte is
// special (no line breaks, no wrapping); a character below the font's first
// one is not drawn but advances. A text whose font has no glyphs, or that
// has no font, draws nothing.

#include "matrix4.h"
#include "render/renderstate.h"
#include "scene/itext.h"

namespace KelvoGFX {

class Camera;
class DXDevice;

class Text : public iText {
public:
    // Made only by the scene manager.
    Text(DXDevice* device, const KUTL::KelvoPointer<iFont>& font);

    void SetAlignment(int8_t alignment) override;

    // The world-to-clip matrix of a glyph advance pixels along the line and
    // width texels wide.
    KMAT::Matrix4 GetGlyphMatrix(float advance, float width, int viewportWidth, int viewportHeight) const;
    void Render(const Camera& camera, RenderState state);

    const float* GetScreenAnchor() const { return m_screenAnchor; }

private:
    DXDevice* m_device;
    float m_screenAnchor[3] = {-0.5f, -0.5f, 0.0f};
};

}  // namespace KelvoGFX
