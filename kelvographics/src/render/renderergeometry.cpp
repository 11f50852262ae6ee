// The passes that fill and amend the G-buffer: skybox, geometry, the
// reflection cube with its composite, and decals.
#include <cmath>
#include <cstdio>

#include "device/dxdevice.h"
#include "device/gpuevent.h"
#include "profilingtimer.h"
#include "render/cubefaces.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "render/renderstate.h"
#include "render/uvmatrix.h"
#include "resources/cubemap.h"
#include "resources/pixelshader.h"
#include "resources/resourcemanager.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "scene/decalmanager.h"
#include "scene/mesh.h"
#include "scene/scenemanager.h"
#include "sphere.h"

namespace KelvoGFX {

namespace {

// The skybox pass puts this limit on its own copy of the camera; the scene's camera keeps the one
// it has.
constexpr float kSkyboxFarPlaneLimit = 20000.0f;
constexpr float kSkyboxScale = 10.0f;
// A quarter turn in radians. With a square viewport, six such views along the cube's axes cover
// every direction without a gap.
constexpr float kReflectionFieldOfView = 1.5707964f;
constexpr int kReflectionMapEdge = 256;

bool SharesLayer(const Renderable& item, int mask) { return (item.GetLayerMask() & mask) != 0; }

// The sphere has to be in the same space as the frustum; the callers here pass a world space
// frustum.
bool InFrustum(const KMAT::Frustum& frustum, const Scene::SceneEntity& entry) {
    KMAT::Sphere sphere;
    sphere.center = entry.m_sphereCentre;
    sphere.radius = entry.m_sphereRadius;
    return frustum.Intersects(sphere);
}

}  // namespace

// The entry's textures go in reverse order, 0 to slot 3, 1 to slot 2 and 2 to slot 1. Slot 0 stays
// as the caller left it. All three slots are written for each entry, so nothing stays from the
// entry before.
void Renderer::SetEntryTextures(RenderState& state, const Scene::SceneEntity& entry) {
    state.textures[3] = entry.m_textures[0];
    state.textures[2] = entry.m_textures[1];
    state.textures[1] = entry.m_textures[2];
}

// The state shared by the geometry and skybox passes, which differ in the stencil alone. Geometry
// writes the scene reference wherever it draws, and the skybox then draws where that value is
// absent. The lighting pass tests for the same reference, so the three have to agree on it.
RenderState Renderer::GeometryState(bool skybox) const {
    ResourceManager* resources = m_device->GetResourceManager();
    RenderState state;
    state.pixelShader = resources->GetPixelShader("Shaders\\GeometryBuffer.psh").Get();
    state.vertexShader = resources->GetVertexShader("Shaders\\GeometryBuffer.vsh").Get();
    // The slot order is the output order of the pixel shader: a target moved here has to move in
    // GeometryBuffer.psh as well.
    state.renderTargets[0] = m_depthTarget;
    state.renderTargets[1] = m_colorTarget;
    state.renderTargets[2] = m_gBufferTarget2;
    state.renderTargets[3] = m_gBufferTarget3;
    state.depthTest = true;
    state.depthWrite = true;
    state.stencil = true;
    state.stencilFunction = skybox ? D3DCMP_NOTEQUAL : D3DCMP_ALWAYS;
    state.stencilPass = skybox ? D3DSTENCILOP_KEEP : D3DSTENCILOP_REPLACE;
    state.stencilReference = m_sceneStencilRef;
    state.alphaBlending = false;
    state.cullMode = D3DCULL_CW;
    return state;
}

// Draws the skybox entries around the camera, then hands the same camera copy and transform to the
// forward pass. Its stencil test keeps it off the scene's pixels once the geometry pass has marked
// them.
GRESULT Renderer::RenderSkybox(Camera& camera) {
    GpuEvent event(m_device, "Draw Skybox");
    SceneManager* scene = m_device->GetSceneManager();
    RenderState state = GeometryState(true);

    // A copy, so the far plane limit, layer mask and ambient colour set here do not reach the
    // caller's camera.
    Camera skybox(camera);
    skybox.SetFarPlaneLimit(kSkyboxFarPlaneLimit);
    skybox.SetLayerMask(static_cast<int>(scene->GetSkyboxLayerMask()));
    skybox.SetAmbientColor(Color(1.0f, 1.0f, 1.0f, 1.0f));

    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Register 1 is where RenderGeometry puts the camera's ambient colour. White replaces whatever
    // an earlier pass left there.
    m_device->GetD3DDevice()->SetPixelShaderConstantF(1, white, 1);
    // The scale applies first and the move to the camera second, so the box stays centred on the
    // viewer: a point at (1, 0, 0) ends up 10 units from the camera wherever it goes.
    KMAT::Matrix4 transform = KMAT::Matrix4::Translation(camera.m_position.x, camera.m_position.y,
                                                         camera.m_position.z) *
                              KMAT::Matrix4::Scale(kSkyboxScale, kSkyboxScale, kSkyboxScale);
    const int skyboxLayer = static_cast<int>(scene->GetSkyboxLayerMask());
    for (const Scene::SceneEntity& entry : scene->GetOpaqueList()) {
        // An entry has to be on the scene's skybox layers and also on those this camera shows.
        // There is no frustum test, as the entry's stored sphere does not include the transform
        // above.
        if (entry.m_mesh == nullptr || !SharesLayer(entry, skyboxLayer) || !SharesLayer(entry, camera.GetSkyboxMask())) {
            continue;
        }
        SetEntryTextures(state, entry);
        // The same transform goes on the current and the previous world matrix, so the camera's
        // movement adds no difference between the two.
        entry.m_mesh->Draw(skybox, transform * entry.m_world, transform * entry.m_previousWorld, state,
                           KMAT::Matrix4::Identity(), entry.m_color);
    }
    RenderForward(skybox, &transform, false, static_cast<unsigned>(m_skyboxStencilRef));
    return GR_FAILED;
}

// Fills the G-buffer in three steps: depth tested entries through the overload below, then entries
// without a depth test, then opaque particles. The states of the last two are copies of the first,
// so they mark the stencil as well and get lit.
GRESULT Renderer::RenderGeometry(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderGeometry(const class KelvoGFX::Camera &)");
    GpuEvent event(m_device, "Geometry");
    const Color ambient = camera.GetAmbientColor();
    // The colour is scaled by its alpha before it reaches the shader: a red of 0.5 with an alpha
    // of 0.5 arrives as 0.25.
    const float premultiplied[4] = {ambient.r * ambient.a, ambient.g * ambient.a, ambient.b * ambient.a,
                                    ambient.a * ambient.a};
    m_device->GetD3DDevice()->SetPixelShaderConstantF(1, premultiplied, 1);
    const RenderState state = GeometryState(false);

    // This goes first, because an entry drawn without a depth test shows over what is already in
    // the targets and would be covered by geometry drawn after it.
    RenderGeometry(camera, state, static_cast<unsigned>(camera.GetLayerMask()));

    SceneManager* scene = m_device->GetSceneManager();
    const KMAT::Frustum frustum = camera.GetFrustum(SPACE_WORLD);
    RenderState noDepth = state;
    noDepth.depthTest = false;
    for (const Scene::SceneEntity& entry : scene->GetOpaqueList()) {
        // The overload has drawn the entries with m_depthTest set; here it is the others' turn, so
        // each opaque entry belongs to one of the two loops.
        if (entry.m_mesh == nullptr || entry.m_depthTest || !InFrustum(frustum, entry) ||
            !SharesLayer(entry, camera.GetLayerMask())) {
            continue;
        }
        SetEntryTextures(noDepth, entry);
        entry.m_mesh->Draw(camera, entry.m_world, entry.m_previousWorld, noDepth, KMAT::Matrix4::Identity(),
                           entry.m_color);
    }

    // Opaque particles, with the pass's own depth test and without culling:
    // a particle quad may be seen from either side.
    RenderState particles = state;
    particles.cullMode = D3DCULL_NONE;
    for (const Scene::SceneEntity& entry : scene->GetParticleList()) {
        // Additive and transparent systems are left out: this pass has blending off and would
        // write them as solid surfaces.
        if (entry.m_mesh == nullptr || !SharesLayer(entry, camera.GetLayerMask()) || entry.m_additive ||
            entry.m_mesh->IsTransparent()) {
            continue;
        }
        GpuEvent system(m_device, "Render Particle System");
        SetEntryTextures(particles, entry);
        entry.m_mesh->Draw(camera, entry.m_world, entry.m_previousWorld, particles, KMAT::Matrix4::Identity(),
                           entry.m_color);
    }
    return GR_OK;
}

// Draws the depth tested opaque entries on the given layers. The mask is separate from the
// camera's own, so a caller may pick other layers for the same view. Pixel shader register 1 is
// not set here and has to hold the ambient colour already.
GRESULT Renderer::RenderGeometry(Camera& camera, const RenderState& state, unsigned layerMask) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderGeometry(const class KelvoGFX::Camera &,const class "
        "KelvoGFX::RenderState &,unsigned int)");
    const KMAT::Frustum frustum = camera.GetFrustum(SPACE_WORLD);
    // The caller's state is const, and each entry puts its textures into this copy.
    RenderState copy = state;
    for (const Scene::SceneEntity& entry : m_device->GetSceneManager()->GetOpaqueList()) {
        if (entry.m_mesh == nullptr || !entry.m_depthTest || !InFrustum(frustum, entry) ||
            (static_cast<unsigned>(entry.GetLayerMask()) & layerMask) == 0) {
            continue;
        }
        SetEntryTextures(copy, entry);
        entry.m_mesh->Draw(camera, entry.m_world, entry.m_previousWorld, copy, EntryUVMatrix(entry), entry.m_color);
    }
    return GR_OK;
}

// Renders the scene into the six cube faces from the scene's reflection position, then composites
// the cube into the current view. Without a cube or a reflection renderer the faces are skipped,
// and the code after the block still runs.
GRESULT Renderer::RenderReflections(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderReflections(const class KelvoGFX::Camera &)");
    GpuEvent event(m_device, "Reflection Map");
    RenderManager* renderManager = m_device->GetRenderManager();
    SceneManager* scene = m_device->GetSceneManager();
    const KUTL::KelvoPointer<CubeMap>& cube = renderManager->GetReflectionMap();
    KUTL::KelvoPointer<Renderer> reflection = renderManager->GetReflectionRenderer();
    if (cube.Get() != nullptr && reflection.Get() != nullptr) {
        Camera faceCamera(m_device, kReflectionFieldOfView, Viewport{0, 0, kReflectionMapEdge, kReflectionMapEdge});
        const KMAT::Vector4& position = scene->GetReflectionPosition();
        faceCamera.m_position = KMAT::Vector3(position.x, position.y, position.z);
        // Each face is a full Render call. With reflections left on, it could ask for a reflection
        // map of its own.
        faceCamera.SetReflectionsEnabled(false);
        faceCamera.SetLayerMask(static_cast<int>(scene->GetReflectionLayerMask()));
        for (int face = 0; face < CubeMap::kFaces; ++face) {
            char name[32];
            std::snprintf(name, sizeof(name), "Reflection Map %d", face);
            GpuEvent faceEvent(m_device, name);
            // The target lies one look vector from the position, so it has to be worked out again
            // for each face.
            faceCamera.m_target = faceCamera.m_position + kCubeFaces[face].look;
            faceCamera.m_up = KMAT::Vector4(kCubeFaces[face].up, 0.0f);
            reflection->Render(faceCamera, true);
            // The face is rendered into the reflection renderer's own colour target first, and the
            // cube gets a copy of it.
            reflection->CopyToTarget(faceCamera, reflection->GetColorTarget(), cube->GetFace(face),
                                     renderManager->GetReflectionDepthSurface());
        }
    }
    // The face passes used other targets and another depth surface. This renderer's depth surface
    // goes back, and the device is told to drop its record of the targets, so that the next state
    // binds them again.
    m_device->GetD3DDevice()->SetDepthStencilSurface(m_depthSurface);
    m_device->MarkRenderTargetsUnknown();

    RenderState state = BufferPassState("Shaders\\Reflection.psh");
    state.textures[3] = cube;
    KMAT::Matrix4 worldToView;
    camera.GetTransform(SPACE_WORLD, SPACE_VIEW, &worldToView);
    // Registers 0 to 3 take the current camera's matrix, not that of a cube face.
    m_device->GetD3DDevice()->SetPixelShaderConstantF(0, worldToView.data, 4);
    DrawThroughScratch(state, camera);
    return GR_OK;
}

// Blends each decal in use over the colour target with one full screen pass. The shared state is
// built once, and Prepare adds what belongs to the single decal.
GRESULT Renderer::RenderDecals(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderDecals(const class KelvoGFX::Camera &)");
    GpuEvent event(m_device, "Decal");
    RenderState base = FullScreenState("Shaders\\Decal.psh");
    base.vertexShader = m_device->GetResourceManager()->GetVertexShader("Shaders\\Decal.vsh").Get();
    base.renderTargets[0] = m_colorTarget;
    // The depth target is an input to the decal shader, so it cannot be among the targets this
    // pass writes.
    base.textures[0] = m_depthTarget;
    base.alphaBlending = true;
    // Ordinary alpha blending: a source of 0.8 with alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. The
    // target's own alpha is left alone, as alpha writes are off.
    base.sourceBlend = D3DBLEND_SRCALPHA;
    base.destinationBlend = D3DBLEND_INVSRCALPHA;
    base.blendOperation = D3DBLENDOP_ADD;
    base.writeAlpha = false;
    DecalManager* decals = m_device->GetSceneManager()->GetDecalManager();
    // Blending depends on the order where decals overlap, so they are sorted before the loop.
    decals->SortByKey();
    for (Decal* decal : decals->GetDecalsInUse()) {
        const DecalInfo& info = decal->m_info;
        // A layer counts when it has a texture name and an opacity above 0.01. A decal with
        // neither layer is skipped, which saves a full screen pass that would hardly show.
        const bool diffuse = !info.diffuseName.empty() && info.diffuseOpacity > 0.01f;
        const bool emissive = !info.emissiveName.empty() && info.emissiveOpacity > 0.01f;
        if (!diffuse && !emissive) {
            continue;
        }
        // Each decal from the pass's state: one decal's textures never reach
        // the next.
        RenderState state = base;
        decal->Prepare(camera, state, m_device);
        DrawFullScreenPass(state, camera, KMAT::Matrix4::Identity());
    }
    return GR_FAILED;
}

}  // namespace KelvoGFX
