/*
 * Draws a textured rectangle given in pixels on the screen. A Sprite keeps its rectangle as a 3x3
 * matrix, along with a screen anchor, an anchor within itself and a texture rectangle; Render
 * turns these into matrices for the viewport's current size and draws the shared default quad with
 * them. ScreenAnchor, ViewportToClip, TextureRectMatrix and GetViewportSize also serve Text.
 */
#include "scene/sprite.h"

#include "device/dxdevice.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/camera.h"

namespace KelvoGFX {

namespace {

// Anchors by column (x) and row (y) of an alignment.
constexpr float kScreenAnchors[3] = {-0.5f, 0.0f, 0.5f};
// The signs are opposite to the screen's: alignment 0 shifts by +0.5 both ways, which brings the
// low corner of a unit quad centred on the origin to the origin.
constexpr float kSpriteAnchors[3] = {0.5f, 0.0f, -0.5f};

// Alignments run row by row from 0 to 8: 5 is column 2, row 1, which is (0.5, 0) with the screen
// table. Outside that range the outputs stay untouched.
bool Anchor(const float (&table)[3], int8_t alignment, float* x, float* y) {
    if (alignment < 0 || alignment > 8) {
        return false;
    }
    *x = table[alignment % 3];
    *y = table[alignment / 3];
    return true;
}

}  // namespace

bool ScreenAnchor(int8_t alignment, float* x, float* y) {
    return Anchor(kScreenAnchors, alignment, x, y);
}

bool SpriteAnchor(int8_t alignment, float* x, float* y) {
    return Anchor(kSpriteAnchors, alignment, x, y);
}

// Read from right to left: take off half a pixel, divide by the viewport, add the anchor, then
// double and flip y. At 800x600 with anchor (-0.5, -0.5), pixel (0.5, 0.5) becomes (-1, 1), the
// top left, and (400.5, 300.5) becomes (0, 0). Both viewport sizes must be non-zero.
KMAT::Matrix4 ViewportToClip(const float anchor[3], int viewportWidth, int viewportHeight) {
    const KMAT::Matrix4 n(2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    const KMAT::Matrix4 pixels(1.0f / static_cast<float>(viewportWidth), 0, 0, 0, 0,
                               1.0f / static_cast<float>(viewportHeight), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    return n * KMAT::Matrix4::Translation(anchor[0], anchor[1], anchor[2]) * pixels *
           KMAT::Matrix4::Translation(-0.5f, -0.5f, 0.0f);
}

// The rectangle is left, top, width and height. Scaling comes before the offset, so {0.25, 0.5,
// 0.25, 0.5} takes 0 to 1 onto 0.25 to 0.5 across and 0.5 to 1 down.
KMAT::Matrix4 TextureRectMatrix(const float rect[4]) {
    KMAT::Matrix4 uv = KMAT::Matrix4::Translation(rect[0], rect[1], 0.0f) *
                       KMAT::Matrix4(rect[2], 0, 0, 0, 0, rect[3], 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    uv.Transpose();
    return uv;
}

void GetViewportSize(const Camera& camera, int* width, int* height) {
    // The camera's getters are the interface's, which is not const.
    Camera& viewed = const_cast<Camera&>(camera);
    *width = viewed.GetViewportWidth();
    *height = viewed.GetViewportHeight();
}

Sprite::Sprite(DXDevice* device, const KUTL::KelvoPointer<Texture>& texture) : m_device(device), m_texture(texture) {
    SetRect(0, 0, 64, 64);
}

int32_t Sprite::GetTextureWidth() {
    return m_texture.Get() != nullptr ? m_texture->GetWidth() : 0;
}

int32_t Sprite::GetTextureHeight() {
    return m_texture.Get() != nullptr ? m_texture->GetHeight() : 0;
}

void Sprite::SetRect(int x, int y, int width, int height) {
    m_transform = KMAT::Matrix3(static_cast<float>(width), 0, static_cast<float>(x), 0, static_cast<float>(height),
                                static_cast<float>(y), 0, 0, 1);
}

// Texels are converted once, with the size of the texture at this call: on a 128x64 texture, {32,
// 16, 64, 32} becomes {0.25, 0.25, 0.5, 0.5}.
void Sprite::SetTextureRect(const float rect[4], bool normalized) {
    for (int i = 0; i < 4; ++i) {
        m_textureRect[i] = rect[i];
    }
    if (!normalized) {
        // Texels: divided by the texture's size as Direct3D would, so a texture
        // without an image gives an infinite (or NaN) rectangle that draws nothing.
        float width = static_cast<float>(GetTextureWidth());
        float height = static_cast<float>(GetTextureHeight());
        m_textureRect[0] /= width;
        m_textureRect[2] /= width;
        m_textureRect[1] /= height;
        m_textureRect[3] /= height;
    }
}

void Sprite::SetScreenAlignment(int8_t alignment) {
    // The result can be ignored, since a bad alignment leaves the current anchor as it was.
    ScreenAnchor(alignment, &m_screenAnchor[0], &m_screenAnchor[1]);
}

void Sprite::SetSpriteAlignment(int8_t alignment) {
    SpriteAnchor(alignment, &m_spriteAnchor[0], &m_spriteAnchor[1]);
}

KMAT::Matrix4 Sprite::GetScreenMatrix(int viewportWidth, int viewportHeight) const {
    const KMAT::Matrix3& t = m_transform;
    // Widens the 3x3 matrix to 4x4 with an empty z row and column, which moves the position from
    // the third column to the fourth.
    const KMAT::Matrix4 sprite(t(0, 0), t(0, 1), 0, t(0, 2), t(1, 0), t(1, 1), 0, t(1, 2), 0, 0, 0, 0, t(2, 0),
                               t(2, 1), 0, t(2, 2));
    // The sprite's own anchor is applied before its size, so it counts in sprite widths: 0.5 on a
    // sprite 64 wide moves it 32 pixels.
    return ViewportToClip(m_screenAnchor, viewportWidth, viewportHeight) * sprite *
           KMAT::Matrix4::Translation(m_spriteAnchor[0], m_spriteAnchor[1], m_spriteAnchor[2]);
}

void Sprite::Render(const Camera& camera, RenderState state) {
    if (!m_visible || m_device == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    GetViewportSize(camera, &width, &height);
    // The state is passed by value, so this texture does not carry over into the caller's state.
    state.textures[3] = m_texture;
    KUTL::KelvoPointer<Model> quad = m_device->GetResourceManager()->GetModel("__DEFAULT_QUAD__");
    Mesh* mesh = quad.Get() != nullptr ? quad->GetScene()->GetMeshPointer().Get() : nullptr;
    if (mesh != nullptr) {
        mesh->DrawTransformed(state, GetScreenMatrix(width, height), GetTextureMatrix(), m_color);
    }
}

}  // namespace KelvoGFX
