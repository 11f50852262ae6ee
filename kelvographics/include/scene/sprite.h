#pragma once
// A sprite of the scene manager's list, drawn by the 2D renderer with the
// built-in quad: default 64 x 64 pixels at the viewport's top-left corner,
// the whole texture, white.

#include "kelvopointer.h"
#include "matrix4.h"
#include "render/renderstate.h"
#include "scene/isprite.h"

namespace KelvoGFX {

class Camera;
class DXDevice;
class Texture;

// The screen (viewport) and sprite anchors of an alignment 0 to 8; false
// (nothing written) for any other value.
bool ScreenAnchor(int8_t alignment, float* x, float* y);
bool SpriteAnchor(int8_t alignment, float* x, float* y);
// The product N x T(anchor) x S(1 / width, 1 / height) x T(-0.5, -0.5, 0)
// that takes viewport pixels from the anchor to clip space, y down.
KMAT::Matrix4 ViewportToClip(const float anchor[3], int viewportWidth, int viewportHeight);
// Translation (u, v) x scale (width, height) of a texture rectangle,
// transposed as the 2D shader reads it.
KMAT::Matrix4 TextureRectMatrix(const float rect[4]);
// The camera's viewport size in pixels.
void GetViewportSize(const Camera& camera, int* width, int* height);

class Sprite : public iSprite {
public:
    // Made only by the scene manager.
    Sprite(DXDevice* device, const KUTL::KelvoPointer<Texture>& texture);

    int32_t GetTextureWidth() override;
    int32_t GetTextureHeight() override;
    void SetVisible(bool visible) override { m_visible = visible; }
    void SetColor(const Color& colour) override { m_color = colour; }
    void SetRect(int x, int y, int width, int height) override;
    void SetTransform(const KMAT::Matrix3& transform) override { m_transform = transform; }
    void SetTextureRect(const float rect[4], bool normalized) override;
    void SetScreenAlignment(int8_t alignment) override;
    void SetSpriteAlignment(int8_t alignment) override;

    // The quad's world-to-clip matrix for a viewport of that size.
    KMAT::Matrix4 GetScreenMatrix(int viewportWidth, int viewportHeight) const;
    // The texture rectangle's matrix, transposed.
    KMAT::Matrix4 GetTextureMatrix() const { return TextureRectMatrix(m_textureRect); }
    // Draws the quad with the texture in slot 3 (nothing when invisible).
    void Render(const Camera& camera, RenderState state);

    bool IsVisible() const { return m_visible; }
    const KMAT::Matrix3& GetTransform() const { return m_transform; }
    const float* GetTextureRect() const { return m_textureRect; }
    const Color& GetColor() const { return m_color; }
    const float* GetScreenAnchor() const { return m_screenAnchor; }
    const float* GetSpriteAnchor() const { return m_spriteAnchor; }
    const KUTL::KelvoPointer<Texture>& GetTexture() const { return m_texture; }

private:
    DXDevice* m_device;
    KUTL::KelvoPointer<Texture> m_texture;
    KMAT::Matrix3 m_transform;
    float m_textureRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Color m_color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    float m_screenAnchor[3] = {-0.5f, -0.5f, 0.0f};
    float m_spriteAnchor[3] = {0.5f, 0.5f, 0.0f};
    bool m_visible = true;
};

}  // namespace KelvoGFX
