#include "particleeffectdocument.h"

#include <cstdio>
#include <cstring>

#include "win32/nativepath.h"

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
    std::FILE* file = std::fopen(win32::ToNativePath(path).c_str(), "rb");
    if (!file) return;
    bool loaded = LoadFile(file);
    std::fclose(file);
    if (!loaded) {
        Clear();
        return;
    }
    for (TiXmlElement* element = FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "ParticleEffect") {
            m_effect = element;
            return;
        }
    }
}

}  // namespace KUTL
