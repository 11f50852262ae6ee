#pragma once
// Small XML helpers of the particle-effect reader.

#include <string>
#include <string_view>

#include <tinyxml.h>

namespace KUTL {

// Moves cursor to the first child element of cursor whose "name" attribute
// equals name exactly; null when there is none (or cursor is null).
void FindChildByName(TiXmlNode*& cursor, const std::string& name);

// A document loaded from path (Windows-style text) through the guarded XML
// read (xmldocument.h) that remembers its first top-level "ParticleEffect"
// element (null when the file is missing, refused, unreadable or has none).
class ParticleEffectDocument : public TiXmlDocument {
public:
    explicit ParticleEffectDocument(const std::string& path);
    // The same from the document's text (through the guarded parse).
    struct Text {
        std::string_view m_text;
    };
    explicit ParticleEffectDocument(Text text);
    ParticleEffectDocument(const ParticleEffectDocument&) = delete;
    ParticleEffectDocument& operator=(const ParticleEffectDocument&) = delete;

    TiXmlNode* m_effect = nullptr;
    // Free for the reader's own use.
    TiXmlNode* m_emitter = nullptr;
    TiXmlNode* m_cursor = nullptr;
};

}  // namespace KUTL
