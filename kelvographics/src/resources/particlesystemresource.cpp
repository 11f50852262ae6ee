/*
 * Reads particle effects from XML into a list of emitter records. ReadEffect walks the
 * ParticleEmitter elements; within one, the name, settings and description are found by position,
 * while the values inside the two groups are found by their "name" attribute. The helpers write
 * straight into the record, so a missing or unreadable value leaves the record's default. Before a
 * record is stored, its particle limit is capped and its asset is requested, so that the resource
 * cache can already hold it when it is needed.
 */
#include "resources/particlesystemresource.h"

#include <cstdio>

#include <tinyxml.h>

#include "device/dxdevice.h"
#include "particleeffectdocument.h"
#include "path.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "stringutils.h"

namespace KelvoGFX {

namespace {

// The text of an element's first child, or null.
const char* TextOf(const TiXmlNode* element) {
    const TiXmlNode* child = element != nullptr ? element->FirstChild() : nullptr;
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    return text != nullptr ? text->Value() : nullptr;
}

// The element after node among its siblings, or null.
TiXmlNode* NextElement(TiXmlNode* node) {
    return node != nullptr ? node->NextSiblingElement() : nullptr;
}

TiXmlNode* FirstElement(TiXmlNode* node) {
    return node != nullptr ? node->FirstChildElement() : nullptr;
}

// The child of group whose "name" attribute is key, or null.
TiXmlNode* FindValue(TiXmlNode* group, const char* key) {
    // FindChildByName moves the pointer it is given; the copy makes the moved pointer the result.
    TiXmlNode* cursor = group;
    KUTL::FindChildByName(cursor, key);
    return cursor;
}

void ScanFloat(const TiXmlNode* element, float& out) {
    const char* text = TextOf(element);
    // Read only after a successful scan, so it needs no starting value.
    float value;
    if (text != nullptr && std::sscanf(text, "%f", &value) == 1) out = value;
}

// The texts of the value's first count child elements; each one missing or
// without a number keeps its target.
void ReadFloats(TiXmlNode* value, float* const* targets, int count) {
    TiXmlNode* element = FirstElement(value);
    // An element without a number still uses up its place: the texts "1", "x", "3" set targets 0
    // and 2 and leave 1 alone.
    for (int n = 0; n < count && element != nullptr; ++n, element = NextElement(element)) {
        ScanFloat(element, *targets[n]);
    }
}

void ReadRange(TiXmlNode* value, ParticleRange& range) {
    float* const targets[] = {&range.m_min, &range.m_max};
    ReadFloats(value, targets, 2);
}

void ReadTwoPairs(TiXmlNode* group, const char* key, ParticleRange& start, ParticleRange& end) {
    TiXmlNode* value = FindValue(group, key);
    if (value == nullptr) return;
    // The first child element holds the start's minimum and maximum, the second the end's. If
    // either is missing, the null passes through the helpers and that range keeps its values.
    TiXmlNode* first = FirstElement(value);
    ReadRange(first, start);
    ReadRange(NextElement(first), end);
}

void ReadList(TiXmlNode* group, const char* key, float* const* targets, int count) {
    TiXmlNode* value = FindValue(group, key);
    if (value != nullptr) ReadFloats(value, targets, count);
}

// Goes by the first letter alone, in lower case: "true" and "t" set it, while "True" or "1" leaves
// the default.
void ReadBool(TiXmlNode* group, const char* key, bool& out) {
    const char* text = TextOf(FindValue(group, key));
    if (text == nullptr) return;
    if (text[0] == 't') out = true;
    if (text[0] == 'f') out = false;
}

void ReadSettings(TiXmlNode* group, ParticleSpawnSettings& settings) {
    float* const interval[] = {&settings.m_spawnIntervalMin, &settings.m_spawnIntervalMax};
    ReadList(group, "spawnInterval", interval, 2);
    // The same positional reading as ReadFloats, written out because these targets are integers.
    if (TiXmlNode* value = FindValue(group, "particlesPerSpawn")) {
        int32_t* const counts[] = {&settings.m_particlesPerSpawnMin, &settings.m_particlesPerSpawnMax};
        TiXmlNode* element = FirstElement(value);
        for (int n = 0; n < 2 && element != nullptr; ++n, element = NextElement(element)) {
            const char* text = TextOf(element);
            int count;
            if (text != nullptr && std::sscanf(text, "%d", &count) == 1) *counts[n] = count;
        }
    }
    float* const direction[] = {&settings.m_direction.x, &settings.m_direction.y, &settings.m_direction.z};
    ReadList(group, "direction", direction, 3);
    float* const variance[] = {&settings.m_directionVarianceMin, &settings.m_directionVarianceMax};
    ReadList(group, "directionVariance", variance, 2);
    ReadBool(group, "burstMode", settings.m_burstMode);
    const char* text = TextOf(FindValue(group, "maxParticles"));
    unsigned count;
    // "%u" also accepts a minus sign, so "-1" becomes a huge number; the limit in ReadEffect is
    // what brings it down.
    if (text != nullptr && std::sscanf(text, "%u", &count) == 1) settings.m_maxParticles = count;
}

// Values are looked up by key, so their order in the file does not matter. Colours are split into
// channels, and a channel has its own start and end range.
void ReadDescription(TiXmlNode* group, ParticleDescription& description) {
    ReadTwoPairs(group, "colorB", description.m_blueStart, description.m_blueEnd);
    ReadTwoPairs(group, "colorG", description.m_greenStart, description.m_greenEnd);
    ReadTwoPairs(group, "colorR", description.m_redStart, description.m_redEnd);
    float* const gravity[] = {&description.m_gravity[0], &description.m_gravity[1], &description.m_gravity[2]};
    ReadList(group, "gravity", gravity, 3);
    float* const life[] = {&description.m_lifeTime.m_min, &description.m_lifeTime.m_max};
    ReadList(group, "lifeTime", life, 2);
    ReadTwoPairs(group, "opacity", description.m_opacityStart, description.m_opacityEnd);
    KMAT::Quaternion& q = description.m_rotationInit;
    // The real part comes first in the file's list, followed by i, j and k.
    float* const rotation[] = {&q.r, &q.i, &q.j, &q.k};
    ReadList(group, "rotationInit", rotation, 4);
    ReadTwoPairs(group, "rotationSpeed", description.m_rotationSpeedStart, description.m_rotationSpeedEnd);
    ReadTwoPairs(group, "rotationX", description.m_rotationXStart, description.m_rotationXEnd);
    ReadTwoPairs(group, "rotationY", description.m_rotationYStart, description.m_rotationYEnd);
    ReadTwoPairs(group, "rotationZ", description.m_rotationZStart, description.m_rotationZEnd);
    ReadTwoPairs(group, "scale", description.m_scaleStart, description.m_scaleEnd);
    float* const speed[] = {&description.m_speed.m_min, &description.m_speed.m_max};
    ReadList(group, "speed", speed, 2);
    if (const char* asset = TextOf(FindValue(group, "asset"))) description.m_asset = asset;
    ReadBool(group, "additiveBlending", description.m_additiveBlending);
    ReadBool(group, "lockToEmitter", description.m_lockToEmitter);
}

}  // namespace

ParticleSystemResource::ParticleSystemResource(const std::string& name, DXDevice* device, const std::string& path)
    : iResource(name), m_device(device), m_path(path) {}

// False means that the file does not exist. A document without an effect element still gives true
// and adds no emitters.
bool ParticleSystemResource::Load() {
    if (!KUTL::Path(m_path).Exists()) {
        return false;
    }
    KUTL::ParticleEffectDocument document(m_path);
    ReadEffect(document.m_effect);
    return true;
}

// Adds to the emitters already present, as Load does; neither clears the list.
bool ParticleSystemResource::LoadText(std::string_view text) {
    KUTL::ParticleEffectDocument document(KUTL::ParticleEffectDocument::Text{text});
    ReadEffect(document.m_effect);
    return true;
}

bool ParticleSystemResource::Reload() {
    // Without this the reloaded emitters would be appended to the old ones. If the file has gone,
    // the effect is left with no emitters.
    m_emitters.clear();
    return Load();
}

void ParticleSystemResource::ReadEffect(TiXmlNode* effect) {
    TiXmlNode* emitter = effect != nullptr ? effect->FirstChildElement("ParticleEmitter") : nullptr;
    for (; emitter != nullptr; emitter = NextElement(emitter)) {
        EmitterRecord record;
        TiXmlNode* name = emitter->FirstChildElement("Name");
        if (const char* text = TextOf(name)) record.m_name = text;
        // Settings are the element right after Name, and the description the one after that. If
        // Name is missing, both come out null and the emitter is stored with default values.
        TiXmlNode* settings = NextElement(name);
        if (settings != nullptr) ReadSettings(settings, record.m_settings);
        TiXmlNode* description = NextElement(settings);
        if (description != nullptr) ReadDescription(description, record.m_description);
        if (record.m_settings.m_maxParticles > kMaxParticles) {
            std::printf("Warning: maxParticles %u in \"%s\" is above %u; %u used.\n",
                        record.m_settings.m_maxParticles, m_path.c_str(), kMaxParticles, kMaxParticles);
            std::fflush(stdout);
            record.m_settings.m_maxParticles = kMaxParticles;
        }
        Preload(record.m_description.m_asset);
        m_emitters.push_back(std::move(record));
    }
}

// The returned pointers are dropped, because the call is made for its effect on the cache. The
// extension is compared in lower case, so "smoke.PNG" counts as a texture; a name without a dot is
// ignored.
void ParticleSystemResource::Preload(const std::string& asset) {
    size_t dot = asset.rfind('.');
    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    if (dot == std::string::npos || resources == nullptr) {
        return;
    }
    std::string extension = asset.substr(dot + 1);
    KUTL::ToLower(extension);
    if (extension == "kmb") {
        resources->GetModel(asset);
    } else if (extension == "png") {
        resources->GetTexture(asset);
    }
}

}  // namespace KelvoGFX
