#pragma once
// A line of text drawn with a bitmap font, placed in pixels of the drawing
// camera's viewport from a screen anchor. The engine's text component writes
// the fields directly.

#include <cstdint>
#include <string>

#include "device/renderable.h"
#include "kelvopointer.h"
#include "records/color.h"
#include "resources/ifont.h"

namespace KelvoGFX {

class iText : public Renderable {
public:
    ~iText() override = default;
    // The screen anchor: 0 to 8, row x 3 + column, as a sprite's screen
    // alignment; other values change nothing.
    virtual void SetAlignment(int8_t alignment) = 0;

    KUTL::KelvoPointer<iFont> m_font;
    // Position of the first glyph's top-left corner from the anchor.
    float m_x = 0.0f;
    float m_y = 0.0f;
    // Height of the line in pixels.
    float m_size = 32.0f;
    std::string m_text;
    Color m_color = Color(0.0f, 0.0f, 0.0f, 1.0f);
};

}  // namespace KelvoGFX
