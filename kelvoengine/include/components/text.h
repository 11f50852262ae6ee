#pragma once
// A line of bitmap-font text of the 2D layer, placed from its entity's
// Transform: the translation's x and y (not rounded) from the text's screen
// anchor, the scale's y as the line height in pixels. The string is shown in
// capitals (ASCII a to z; other bytes unchanged). Texts are made by code and
// never stored in level files.

#include <string>

#include "kelvopointer.h"
#include "records/color.h"

#include "engine/component.h"

namespace KelvoGFX {
class iText;
}

namespace KENG {

class Text : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // SetFont(m_fontName) when a name is stored.
    void Initialize() override;
    // With a graphics text: colour and string, the string upper-cased, then
    // position and size from the Transform.
    void PostUpdate(float dt) override;
    // Gives the graphics text back to the device.
    void Shutdown() override;

    // Stores the name and takes the device's font of that name: the graphics
    // text, when there is one, gets it, else one is made with it. Then, when
    // the Transform's scale is not already (0, text size, 0) within 1e-6,
    // sets it so (a changed scale); a new text's size is 32. A font the device
    // does not have leaves the component without a text.
    void SetFont(const std::string& name);

    std::string m_text = "TEXT";
    KelvoGFX::Color m_color = KelvoGFX::Color(0.0f, 0.0f, 0.0f, 1.0f);
    KUTL::KelvoPointer<KelvoGFX::iText> m_textObject;
    std::string m_fontName;
};

// The bytes 'a' to 'z' of text made capitals, in place; every other byte
// stays.
void UpperCaseAscii(std::string& text);

}  // namespace KENG

KUTL_DECLARE_META(KENG::Text)

KENG_RUNTIME_INCLUDE_FILE()
