/*
 * Draws a string as one textured quad per character. Render fetches the font's texture and the
 * default quad once, then goes through the string with a running advance, and GetGlyphMatrix
 * places each glyph at that distance from the text's position. The viewport mapping and the
 * anchors are the ones sprites use.
 */
#include "scene/text.h"

#include "device/dxdevice.h"
#include "resources/font.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "scene/sprite.h"

namespace KelvoGFX {

Text::Text(DXDevice* device, const KUTL::KelvoPointer<iFont>& font) : m_device(device) {
    m_font = font;
    m_text = "TEXT";
    m_color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    SetAlignment(0);
}

void Text::SetAlignment(int8_t alignment) {
    ScreenAnchor(alignment, &m_screenAnchor[0], &m_screenAnchor[1]);
}

KMAT::Matrix4 Text::GetGlyphMatrix(float advance, float width, int viewportWidth, int viewportHeight) const {
    // Scales the font's line height to m_size: at size 24 with a line height of 48, a glyph 20
    // wide is drawn 10 wide and 24 high.
    float scale = m_size / static_cast<float>(m_font->GetLineHeight());
    const KMAT::Matrix4 size(width * scale, 0, 0, 0, 0, m_size, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    return ViewportToClip(m_screenAnchor, viewportWidth, viewportHeight) *
           KMAT::Matrix4::Translation(m_x + advance, m_y, 0.0f) * size * KMAT::Matrix4::Translation(0.5f, 0.5f, 0.0f);
}

void Text::Render(const Camera& camera, RenderState state) {
    auto* font = dynamic_cast<Font*>(m_font.Get());
    // A font that is not a Font fails the cast, and the text then draws nothing.
    if (font == nullptr || !font->HasGlyphs() || m_device == nullptr || m_text.empty()) {
        return;
    }
    KUTL::KelvoPointer<Model> quad = m_device->GetResourceManager()->GetModel("__DEFAULT_QUAD__");
    Mesh* mesh = quad.Get() != nullptr ? quad->GetScene()->GetMeshPointer().Get() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    GetViewportSize(camera, &width, &height);
    float scale = m_size / static_cast<float>(font->GetLineHeight());
    state.textures[3] = font->GetTexture();
    float advance = 0.0f;
    for (char c : m_text) {
        float w = static_cast<float>(font->GetCharWidth(c));
        float rect[4];
        if (font->GetGlyphRect(c, rect)) {
            mesh->DrawTransformed(state, GetGlyphMatrix(advance, w, width, height), TextureRectMatrix(rect), m_color);
        }
        // Characters without a glyph rectangle still move the advance, which leaves a gap. The
        // scale must match the one in GetGlyphMatrix, or glyphs would overlap or drift apart.
        advance += w * scale;
    }
}

}  // namespace KelvoGFX
