// A particle-effect document: its effect root and the children by name, then
// the effect read as the graphics library reads one (no device: no assets).

#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "particleeffectdocument.h"
#include "resources/particlesystemresource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::WriteInput("effect.pfx", data, size);
    KUTL::ParticleEffectDocument document(path);
    if (document.m_effect) {
        for (TiXmlElement* child = document.m_effect->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            TiXmlNode* cursor = document.m_effect;
            const char* name = child->Attribute("name");
            KUTL::FindChildByName(cursor, name ? name : "");
        }
    }
    KelvoGFX::ParticleSystemResource effect("effect", nullptr, path);
    effect.Load();
    return 0;
}
