#pragma once
// A particle effect file (".pfx", XML) read into its emitter records, in file
// order. The document:
//   - the root is the first top-level "ParticleEffect" element;
//   - its first "ParticleEmitter" child and every later sibling, whatever its
//     tag, is an emitter;
//   - an emitter's name is the text of its first "Name" child; the element
//     after "Name" holds the spawn settings, the one after that the particle
//     description;
//   - a value is the child of a group whose "name" attribute is its key, in
//     any order: a text, a list (the texts of its first child elements), or
//     two pairs (its first child the start range, its second the end range,
//     each the texts of two child elements: min, max).
// A key, text or element that is missing keeps the default (particlesettings.h);
// a boolean text beginning with 't' is true, with 'f' false, else kept.
// "maxParticles" above kMaxParticles is read as kMaxParticles, with a warning
// naming the file.

#include <string>
#include <string_view>
#include <vector>

#include "resources/particlesettings.h"
#include "resources/iresource.h"

class TiXmlNode;

namespace KelvoGFX {

class DXDevice;

class ParticleSystemResource : public iResource {
public:
    // The largest pool an effect may ask for.
    static constexpr uint32_t kMaxParticles = 65536;

    struct EmitterRecord {
        std::string m_name;
        ParticleSpawnSettings m_settings;
        ParticleDescription m_description;
    };

    // The file at path (Windows-style), read by Load. The device (may be
    // null) preloads the emitters' assets.
    ParticleSystemResource(const std::string& name, DXDevice* device, const std::string& path);

    // Reads the file: false when it does not exist. A document without an
    // effect root or without emitters loads with none. Each emitter's asset is
    // preloaded by its extension (case-insensitive): "kmb" a model, "png" a
    // texture, so that emitters find it cached.
    bool Load();
    // The same from the document's text; the path only names the effect in
    // warnings.
    bool LoadText(std::string_view text);
    // Empties the records, then Load.
    bool Reload() override;

    const std::vector<EmitterRecord>& GetEmitters() const { return m_emitters; }
    const std::string& GetPath() const { return m_path; }

private:
    void ReadEffect(TiXmlNode* effect);
    void Preload(const std::string& asset);

    DXDevice* m_device;
    std::string m_path;
    std::vector<EmitterRecord> m_emitters;
};

}  // namespace KelvoGFX
