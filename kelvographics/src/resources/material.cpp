#include "resources/material.h"

#include "resources/resourcemanager.h"

namespace KelvoGFX {

namespace {

// A null name goes straight to the fallback, and so does a lookup that returns nothing. Without a
// manager the result is empty, so a material can hold empty texture pointers.
KUTL::KelvoPointer<Texture> TakeTexture(ResourceManager* manager, const std::string* name, const char* fallback) {
    KUTL::KelvoPointer<Texture> texture;
    if (manager == nullptr) {
        return texture;
    }
    if (name != nullptr) {
        texture = manager->GetTexture(*name);
    }
    if (texture.Get() == nullptr) {
        texture = manager->GetTexture(fallback);
    }
    return texture;
}

}  // namespace

Material::Material(const std::string& name, ResourceManager* manager, const std::string* diffuse,
                   const std::string* ambient, const std::string* specular, const std::string* normalMap,
                   bool transparent)
    : iResource(name),
      m_transparent(transparent),
      m_manager(manager),
      m_log(std::make_unique<KUTL::DEBUG::LogEntry>("MATERIAL")),
      m_diffuse(TakeTexture(manager, diffuse, "__DEFAULT__.png")),
      m_ambient(TakeTexture(manager, ambient, "__DEFAULT__.png")),
      m_specular(TakeTexture(manager, specular, "__DEFAULT__.png")),
      m_normalMap(TakeTexture(manager, normalMap, "__NORMALMAP__.png")) {}

Material::~Material() {
    // The members are destroyed after this body, so the log entry is gone before the texture
    // pointers let go.
    m_log.reset();
    // The members go in reverse order: normal map, specular, ambient, diffuse.
}

}  // namespace KelvoGFX
