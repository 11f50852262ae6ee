#include "particleeffectdocument.h"

#include "xmldocument.h"

namespace KUTL {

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

ParticleEffectDocument::ParticleEffectDocument(const std::string& path) {
    if (LoadXmlDocument(*this, path) != XmlRead::kLoaded) return;
    for (TiXmlElement* element = FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "ParticleEffect") {
            m_effect = element;
            return;
        }
    }
}

}  // namespace KUTL
