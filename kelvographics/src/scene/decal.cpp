/*
 * Resolves a decal's textures by name and sets up the render state and pixel shader constants to
 * draw it. SetUp copies the description and looks up both textures; Prepare repeats that when a
 * name has changed or a texture is missing, then fills in the state. The shader receives the
 * opacities and a matrix from view space to the decal's own space.
 */
#include "scene/decal.h"

#include "device/dxdevice.h"
#include "render/renderstate.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/camera.h"

namespace KelvoGFX {

namespace {

// At or below this opacity, Prepare leaves the texture slot in the state as it was.
constexpr float kVisibleOpacity = 0.01f;

// The texture of the name, or of the placeholder with the opacity set to 0
// when the name is empty.
KUTL::KelvoPointer<Texture> TextureFor(ResourceManager* resources, const std::string& name,
                                       const char* placeholder, float* opacity) {
    if (name.empty()) {
        *opacity = 0.0f;
        return resources->GetTexture(placeholder);
    }
    return resources->GetTexture(name);
}

}  // namespace

void Decal::SetUp(const DecalInfo& info, DXDevice* device) {
    m_info = info;
    // Kept apart from m_info so that Prepare can detect names edited since the last lookup.
    m_setUpDiffuseName = info.diffuseName;
    m_setUpEmissiveName = info.emissiveName;
    ResourceManager* resources = device != nullptr ? device->GetResourceManager() : nullptr;
    // The null pointers make the next Prepare try the lookup again.
    if (resources == nullptr) {
        m_diffuseTexture = KUTL::KelvoPointer<Texture>();
        m_emissiveTexture = KUTL::KelvoPointer<Texture>();
        return;
    }
    // The opacity passed is the decal's own copy, so an empty name silences this layer without
    // touching the caller's description.
    m_diffuseTexture = TextureFor(resources, m_info.diffuseName, "__DIFFUSE__.png", &m_info.diffuseOpacity);
    m_emissiveTexture = TextureFor(resources, m_info.emissiveName, "__DEFAULT__.png", &m_info.emissiveOpacity);
}

void Decal::Prepare(Camera& camera, RenderState& state, DXDevice* device) {
    if (m_info.diffuseName != m_setUpDiffuseName || m_info.emissiveName != m_setUpEmissiveName ||
        m_diffuseTexture.Get() == nullptr || m_emissiveTexture.Get() == nullptr) {
        SetUp(m_info, device);
    }
    if (m_info.diffuseOpacity > kVisibleOpacity) {
        state.textures[1] = m_diffuseTexture;
    }
    if (m_info.emissiveOpacity > kVisibleOpacity) {
        state.textures[2] = m_emissiveTexture;
    }
    IDirect3DDevice9* d3d = device != nullptr ? device->GetD3DDevice() : nullptr;
    if (d3d == nullptr) {
        return;
    }
    // A texture that could not be found gets opacity 0, whatever the description says. Only the
    // first component carries a value; a constant register takes four floats.
    const float diffuse[4] = {m_diffuseTexture.Get() != nullptr ? m_info.diffuseOpacity : 0.0f, 0.0f, 0.0f, 0.0f};
    const float emissive[4] = {m_emissiveTexture.Get() != nullptr ? m_info.emissiveOpacity : 0.0f, 0.0f, 0.0f,
                               0.0f};
    d3d->SetPixelShaderConstantF(9, diffuse, 1);
    d3d->SetPixelShaderConstantF(10, emissive, 1);

    KMAT::Matrix4 worldToDecal;
    // A transform that cannot be inverted, such as one with zero scale, leaves decal space equal
    // to world space.
    if (!worldToDecal.SetInverse(m_info.transform)) {
        worldToDecal = KMAT::Matrix4::Identity();
    }
    KMAT::Matrix4 viewToWorld;
    camera.GetTransform(SPACE_VIEW, SPACE_WORLD, &viewToWorld);
    // Applied right to left: view to world, then world to decal.
    const KMAT::Matrix4 viewToDecal = worldToDecal * viewToWorld;
    // Four registers of four floats, 5 to 8, just below the opacities in 9 and 10.
    d3d->SetPixelShaderConstantF(5, viewToDecal.data, 4);
}

}  // namespace KelvoGFX
