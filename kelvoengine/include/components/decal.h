#pragma once
// A projected texture at its entity: a graphics decal that follows the
// entity's transform and the members every late pass, with a debug box around
// the volume it projects into. Without a decal from the device (its pool is
// full) the late pass only draws the box.

#include <string>

#include "engine/component.h"

namespace KelvoGFX {
class iDecal;
}

namespace KENG {

class Decal : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Asks the device for a decal of the two names; gizmo to the debug layer.
    void Initialize() override;
    // Copies the transform, names and opacities; draws the debug box.
    void PostUpdate(float dt) override;
    // Gives the decal back to the device.
    void Shutdown() override;

    // True when "..\..\Resources\" + name exists.
    static bool TextureFileExists(const std::string& name);

    // Texture paths, relative to the resource folder.
    std::string m_diffuseName;
    std::string m_emissiveName;
    float m_diffuseOpacity = 1.0f;
    float m_emissiveOpacity = 1.0f;

    KelvoGFX::iDecal* m_decal = nullptr;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Decal)

KENG_RUNTIME_INCLUDE_FILE()
