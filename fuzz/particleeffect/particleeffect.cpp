// A particle-effect document: its effect root and the children by name.

#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "particleeffectdocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::WriteInput("effect.pfx", data, size);
    KUTL::ParticleEffectDocument document(path);
    if (!document.m_effect) return 0;
    for (TiXmlElement* child = document.m_effect->FirstChildElement(); child; child = child->NextSiblingElement()) {
        TiXmlNode* cursor = document.m_effect;
        const char* name = child->Attribute("name");
        KUTL::FindChildByName(cursor, name ? name : "");
    }
    return 0;
}
