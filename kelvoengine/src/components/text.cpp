/*
 * Shows a string through a device text object that is created when a font is first set. PostUpdate
 * copies colour, upper-cased text, position and size into it each frame, taking the size from the
 * transform's scale.y; until a font has produced a text object it does nothing.
 */
#include "components/text.h"

#include <cmath>

#include "device/idevice.h"
#include "scene/itext.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

// Only the bytes a to z change, so digits and the bytes of multi-byte UTF-8 characters pass
// through.
void UpperCaseAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

KUTL::MetaType* Text::GetMeta() const { return KUTL::MetaOf<Text>(); }

void Text::Initialize() {
    if (!m_fontName.empty()) SetFont(m_fontName);
}

void Text::SetFont(const std::string& name) {
    m_fontName = name;
    KelvoGFX::iDevice* device = Graphics::DeviceOf(*this);
    if (!device) return;
    KUTL::KelvoPointer<KelvoGFX::iFont> font = device->GetFont(name);
    if (KelvoGFX::iText* text = m_textObject.Get())
        text->m_font = font;
    else
        m_textObject = device->CreateText(font);
    KelvoGFX::iText* text = m_textObject.Get();
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!text || !transform.Get()) return;
    const KMAT::Vector3& scale = transform->GetScale();
    // Stores the text's own size as the scale (0, size, 0), because PostUpdate reads scale.y back
    // every frame and would otherwise overwrite that size.
    if (std::fabs(scale.x) >= 1e-6f || std::fabs(scale.y - text->m_size) >= 1e-6f || std::fabs(scale.z) >= 1e-6f)
        transform->SetScale(KMAT::Vector3(0.0f, text->m_size, 0.0f));
}

void Text::PostUpdate(float dt) {
    (void)dt;
    KelvoGFX::iText* text = m_textObject.Get();
    if (!text) return;
    text->m_color = m_color;
    // Upper-casing works on this copy, so m_text keeps its case.
    text->m_text = m_text;
    UpperCaseAscii(text->m_text);
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!transform.Get()) return;
    text->m_x = transform->GetTranslation().x;
    text->m_y = transform->GetTranslation().y;
    text->m_size = transform->GetScale().y;
}

void Text::Shutdown() {
    if (!m_textObject.Get()) return;
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) device->DestroyText(m_textObject);
    m_textObject = KUTL::KelvoPointer<KelvoGFX::iText>();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Text>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Text, "Text")
