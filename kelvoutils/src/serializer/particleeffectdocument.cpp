/*
 * Loads particle effect XML from a file or from text and keeps the first top-level ParticleEffect
 * element, searched for only after a successful load.
 */
#include "particleeffectdocument.h"

#include "xmldocument.h"

namespace KUTL {

// The cursor is both input and result: it comes in as the parent and leaves as the first direct
// child with that name attribute, or as null, so a caller must copy the parent to use it again.
void FindChildByName(TiXmlNode*& cursor, const std::string& name) {
    TiXmlNode* parent = cursor;
    cursor = nullptr;
    if (!parent) return;
    for (TiXmlNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
        TiXmlElement* element = child->ToElement();
        const char* attribute = element ? element->Attribute("name") : nullptr;
        if (attribute && name == attribute) {
            cursor = element;
            return;
        }
    }
}

namespace {

TiXmlNode* FindEffect(TiXmlDocument& document) {
    for (TiXmlElement* element = document.FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "ParticleEffect") {
            return element;
        }
    }
    return nullptr;
}

}  // namespace

ParticleEffectDocument::ParticleEffectDocument(const std::string& path) {
    if (LoadXmlDocument(*this, path) == XmlRead::kLoaded) m_effect = FindEffect(*this);
}

ParticleEffectDocument::ParticleEffectDocument(Text text) {
    if (ParseXmlDocument(*this, text.m_text) == XmlRead::kLoaded) m_effect = FindEffect(*this);
}

}  // namespace KUTL
