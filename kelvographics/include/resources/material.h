#pragma once
// The four textures a mesh is drawn with (diffuse, ambient, specular, normal
// map) and its transparent flag. A material is never without a texture: one
// not given, or whose file cannot be loaded, is a built-in default texture.
// Materials are not reloaded; their textures are, as textures.

#include <memory>
#include <string>

#include "kelvopointer.h"
#include "logentry.h"
#include "resources/iresource.h"
#include "resources/texture.h"

namespace KelvoGFX {

class ResourceManager;

class Material : public iResource {
public:
    // Each name is null when not given. Textures are fetched from the manager
    // in the order diffuse, ambient, specular, normal map; one still missing
    // is "__DEFAULT__.png" ("__NORMALMAP__.png" for the normal map).
    Material(const std::string& name, ResourceManager* manager, const std::string* diffuse,
             const std::string* ambient, const std::string* specular, const std::string* normalMap,
             bool transparent);
    // Deletes the log entry, then lets go of the normal map, specular,
    // ambient and diffuse textures in that order.
    ~Material() override;

    KUTL::KelvoPointer<Texture> GetDiffuse() const { return m_diffuse; }
    KUTL::KelvoPointer<Texture> GetAmbient() const { return m_ambient; }
    KUTL::KelvoPointer<Texture> GetSpecular() const { return m_specular; }
    KUTL::KelvoPointer<Texture> GetNormalMap() const { return m_normalMap; }
    bool IsTransparent() const { return m_transparent; }
    // Red, green, blue; 1, 1, 1 from construction.
    const float* GetColor() const { return m_color; }

private:
    bool m_transparent;
    float m_color[3] = {1.0f, 1.0f, 1.0f};
    ResourceManager* m_manager;
    std::unique_ptr<KUTL::DEBUG::LogEntry> m_log;
    KUTL::KelvoPointer<Texture> m_diffuse;
    KUTL::KelvoPointer<Texture> m_ambient;
    KUTL::KelvoPointer<Texture> m_specular;
    KUTL::KelvoPointer<Texture> m_normalMap;
};

}  // namespace KelvoGFX
