#pragma once
// A decal: a diffuse and an emissive texture projected onto the scene inside
// the box its transform places. Decals come from the decal manager's fixed
// pool; their owners write the description directly every frame.

#include <cstdint>
#include <string>

#include "device/renderable.h"
#include "kelvopointer.h"
#include "matrix4.h"
#include "resources/texture.h"

namespace KelvoGFX {

class Camera;
class DXDevice;
class RenderState;

struct DecalInfo {
    // The decal pass draws in ascending key order.
    uint32_t sortKey = 0;
    // Decal box to world.
    KMAT::Matrix4 transform;
    std::string diffuseName;
    // Carried with the description; the library does not read it.
    std::string secondName;
    std::string emissiveName;
    float diffuseOpacity = 1.0f;
    float emissiveOpacity = 1.0f;
};

class iDecal : public Renderable {
public:
    DecalInfo m_info;
};

class Decal : public iDecal {
public:
    // The textures named by the description, through the device's resource
    // manager; an empty name takes "__DIFFUSE__.png" (diffuse) or
    // "__DEFAULT__.png" (emissive) and sets that opacity to 0.
    void SetUp(const DecalInfo& info, DXDevice* device);
    // Runs the set-up again when a name differs from the last set-up's or a
    // texture is missing, then puts the textures whose opacity is above 0.01
    // on stages 1 and 2 of the state and sets the pixel constants c5-c8
    // (inverse decal transform x the camera's view to world; the identity
    // for a transform without inverse), c9 and c10 (the opacities, 0 without
    // a texture).
    void Prepare(Camera& camera, RenderState& state, DXDevice* device);

    const KUTL::KelvoPointer<Texture>& GetDiffuseTexture() const { return m_diffuseTexture; }
    const KUTL::KelvoPointer<Texture>& GetEmissiveTexture() const { return m_emissiveTexture; }

private:
    KUTL::KelvoPointer<Texture> m_diffuseTexture;
    KUTL::KelvoPointer<Texture> m_emissiveTexture;
    // The names of the last set-up: a name that is missing as a file gives a
    // texture of another name, and must not run the set-up every frame.
    std::string m_setUpDiffuseName;
    std::string m_setUpEmissiveName;
};

}  // namespace KelvoGFX
