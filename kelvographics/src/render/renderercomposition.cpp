// The full-screen quad and the passes that turn the G-buffer into the
// camera's image: composition, preview, forward, particles, levels, motion
// blur, and the copies to the back buffer and to other targets.
#include <cstdio>

#include "device/dxdevice.h"
#include "device/gpuevent.h"
#include "profilingtimer.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "render/renderstate.h"
#include "render/uvmatrix.h"
#include "resources/backbuffer.h"
#include "resources/pixelshader.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "scene/lights.h"
#include "scene/mesh.h"
#include "scene/scenemanager.h"
#include "sphere.h"

namespace KelvoGFX {

namespace {

constexpr char kDefaultColorMap[] = "__COLOR_MAP__.png";
constexpr int kPreviewNothing = 6;

struct FullScreenVertex {
    float position[4];
    float texCoord[2];
    float viewRay[3];
};
static_assert(sizeof(FullScreenVertex) == 36);

const FullScreenVertex kQuad[4] = {
    {{1.0f, -1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {{-1.0f, -1.0f, 1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {{-1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
};

void Premultiplied(const Color& colour, float out[4]) {
    out[0] = colour.r * colour.a;
    out[1] = colour.g * colour.a;
    out[2] = colour.b * colour.a;
    out[3] = colour.a * colour.a;
}

bool SharesLayer(const Renderable& item, int mask) { return (item.GetLayerMask() & mask) != 0; }

}  // namespace

void Renderer::Exchange(KUTL::KelvoPointer<RenderTarget>& a, KUTL::KelvoPointer<RenderTarget>& b) {
    KUTL::KelvoPointer<RenderTarget> held = a;
    a = b;
    b = held;
}

RenderState Renderer::FullScreenState(const char* pixelShader) const {
    RenderState state;
    state.pixelShader = m_device->GetResourceManager()->GetPixelShader(pixelShader).Get();
    state.depthTest = false;
    state.depthWrite = false;
    state.cullMode = D3DCULL_CW;
    return state;
}

RenderState Renderer::BufferPassState(const char* pixelShader) const {
    RenderState state = FullScreenState(pixelShader);
    state.textures[0] = m_depthTarget;
    state.textures[1] = m_colorTarget;
    state.textures[2] = m_gBufferTarget2;
    return state;
}

void Renderer::DrawThroughScratch(RenderState& state, Camera& camera) {
    state.renderTargets[0] = m_scratchTarget;
    DrawFullScreenPass(state, camera, KMAT::Matrix4::Identity());
    Exchange(m_colorTarget, m_scratchTarget);
}

KMAT::Matrix4 Renderer::FinalPlacement(const Viewport& viewport, int width, int height) {
    const float w = static_cast<float>(viewport.width) / static_cast<float>(width);
    const float h = static_cast<float>(viewport.height) / static_cast<float>(height);
    const float tx = (static_cast<float>(viewport.x) / static_cast<float>(width) + w * 0.5f - 0.5f) * 2.0f;
    const float ty = (static_cast<float>(viewport.y) / static_cast<float>(height) + h * 0.5f - 0.5f) * -2.0f;
    return KMAT::Matrix4::Translation(tx, ty, 0.0f) * KMAT::Matrix4::Scale(w, h, 1.0f);
}

GRESULT Renderer::DrawFullScreenPass(RenderState& state, Camera& camera, const KMAT::Matrix4& matrix) {
    state.vertexShader = m_device->GetResourceManager()->GetVertexShader("Shaders\\ViewRay.vsh").Get();
    state.minFilter = D3DTEXF_LINEAR;
    state.magFilter = D3DTEXF_LINEAR;
    state.mipFilter = D3DTEXF_NONE;
    for (int32_t& mode : state.addressMode) {
        mode = D3DTADDRESS_CLAMP;
    }
    if (state.Apply(m_device) < 0) {
        return GR_FAILED;
    }
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    KMAT::Matrix4 clipToView;
    camera.GetTransform(SPACE_CLIP, SPACE_VIEW, &clipToView);
    clipToView.Transpose();
    const float viewport[4] = {static_cast<float>(camera.GetViewportWidth()),
                               static_cast<float>(camera.GetViewportHeight()), camera.GetFarPlane(), 0.0f};
    d3d->SetVertexShaderConstantF(0, matrix.data, 4);
    d3d->SetVertexShaderConstantF(4, clipToView.data, 4);
    d3d->SetVertexShaderConstantF(8, viewport, 1);
    if (FAILED(d3d->SetVertexDeclaration(m_vertexDeclaration))) {
        std::printf("Failed to set vertex declaration.\n");
        std::fflush(stdout);
        return GR_FAILED;
    }
    if (FAILED(d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(FullScreenVertex)))) {
        std::printf("Failed to apply effect.\n");
        std::fflush(stdout);
        return GR_FAILED;
    }
    return GR_OK;
}

GRESULT Renderer::RenderDeferred(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderDeferred(const class KelvoGFX::Camera &)");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    float fog[4];
    Premultiplied(camera.GetFogColor(), fog);
    const float parameter[4] = {m_compositionParameter, 0.0f, 0.0f, 0.0f};
    const float far[4] = {camera.GetFarPlane(), 0.0f, 0.0f, 0.0f};
    const float fallOff[4] = {camera.GetFogFallOff(), 0.0f, 0.0f, 0.0f};
    d3d->SetPixelShaderConstantF(0, fog, 1);
    d3d->SetPixelShaderConstantF(1, parameter, 1);
    d3d->SetPixelShaderConstantF(2, far, 1);
    d3d->SetPixelShaderConstantF(3, fallOff, 1);
    RenderState state = BufferPassState("Shaders\\DefferedRender.psh");
    state.textures[3] = m_gBufferTarget3;
    DrawThroughScratch(state, camera);
    return GR_OK;
}

GRESULT Renderer::RenderPreview(Camera& camera) {
    const int mode = m_device->GetRenderManager()->GetPreviewMode();
    if (mode == kPreviewNothing) {
        return GR_FAILED;
    }
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    const float modeValue[4] = {static_cast<float>(mode), 0.0f, 0.0f, 0.0f};
    const float parameter[4] = {m_compositionParameter, 0.0f, 0.0f, 0.0f};
    const float far[4] = {camera.GetFarPlane(), 0.0f, 0.0f, 0.0f};
    d3d->SetPixelShaderConstantF(0, modeValue, 1);
    d3d->SetPixelShaderConstantF(1, parameter, 1);
    d3d->SetPixelShaderConstantF(2, far, 1);
    RenderState state = BufferPassState("Shaders\\Preview.psh");
    state.textures[3] = m_gBufferTarget3;
    DrawThroughScratch(state, camera);
    return GR_OK;
}

RenderState Renderer::EntryPassState(const char* pixelShader, const char* vertexShader) const {
    ResourceManager* resources = m_device->GetResourceManager();
    RenderState state;
    state.pixelShader = resources->GetPixelShader(pixelShader).Get();
    state.vertexShader = resources->GetVertexShader(vertexShader).Get();
    state.renderTargets[0] = m_depthTarget;
    state.renderTargets[1] = m_colorTarget;
    state.renderTargets[2] = m_gBufferTarget2;
    state.renderTargets[3] = m_gBufferTarget3;
    state.depthTest = true;
    state.depthWrite = false;
    state.alphaBlending = true;
    state.sourceBlend = D3DBLEND_SRCALPHA;
    state.destinationBlend = D3DBLEND_INVSRCALPHA;
    state.blendOperation = D3DBLENDOP_ADD;
    state.writeAlpha = false;
    return state;
}

GRESULT Renderer::RenderForward(Camera& camera, KMAT::Matrix4* prefix, bool unused, unsigned stencilReference) {
    (void)unused;
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderForward(const class KelvoGFX::Camera &,class "
        "KMAT::Matrix4 *,bool,unsigned int)");
    GpuEvent event(m_device, "Render Forward");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    float ambient[4];
    float fog[4];
    Premultiplied(camera.GetAmbientColor(), ambient);
    Premultiplied(camera.GetFogColor(), fog);
    const float far[4] = {camera.GetFarPlane(), 0.0f, 0.0f, 0.0f};
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    d3d->SetPixelShaderConstantF(1, ambient, 1);
    d3d->SetPixelShaderConstantF(2, fog, 1);
    d3d->SetPixelShaderConstantF(3, far, 1);
    d3d->SetPixelShaderConstantF(8, zero, 1);
    RenderState state = EntryPassState("Shaders\\Forward.psh", "Shaders\\Forward.vsh");
    state.stencil = true;
    state.stencilFunction = D3DCMP_ALWAYS;
    state.stencilPass = D3DSTENCILOP_REPLACE;
    state.stencilReference = static_cast<int32_t>(stencilReference);
    state.cullMode = D3DCULL_CW;

    KMAT::Frustum frustum;
    if (prefix == nullptr) {
        frustum = camera.GetFrustum(SPACE_WORLD);
    }
    for (const Scene::SceneEntity& entry : m_device->GetSceneManager()->GetTransparentList()) {
        if (entry.m_mesh == nullptr) {
            continue;
        }
        if (prefix == nullptr) {
            KMAT::Sphere sphere;
            sphere.center = entry.m_sphereCentre;
            sphere.radius = entry.m_sphereRadius;
            if (!frustum.Intersects(sphere)) {
                continue;
            }
        }
        if (!SharesLayer(entry, camera.GetLayerMask())) {
            continue;
        }
        GpuEvent meshEvent(m_device, entry.m_mesh->GetName());
        SetEntryTextures(state, entry);
        const KMAT::Matrix4 world = prefix != nullptr ? *prefix * entry.m_world : entry.m_world;
        const KMAT::Matrix4 previous = prefix != nullptr ? *prefix * entry.m_previousWorld : entry.m_previousWorld;
        entry.m_mesh->Draw(camera, world, previous, state, EntryUVMatrix(entry), entry.m_color);
    }
    return GR_OK;
}

GRESULT Renderer::RenderParticles(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderParticles(const class KelvoGFX::Camera &)");
    GpuEvent event(m_device, "Render Particles");
    SceneManager* scene = m_device->GetSceneManager();
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    float ambient[4];
    Premultiplied(camera.GetAmbientColor(), ambient);
    float sun[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const DirectionalLight* light : scene->GetDirectionalLights()) {
        if (light != nullptr && SharesLayer(*light, camera.GetLayerMask())) {
            sun[0] += light->m_color.r * light->m_color.power;
            sun[1] += light->m_color.g * light->m_color.power;
            sun[2] += light->m_color.b * light->m_color.power;
        }
    }
    d3d->SetPixelShaderConstantF(1, ambient, 1);
    d3d->SetPixelShaderConstantF(2, sun, 1);
    RenderState state = EntryPassState("Shaders\\Particle.psh", "Shaders\\GeometryBuffer.vsh");
    state.cullMode = D3DCULL_NONE;
    for (const Scene::SceneEntity& entry : scene->GetParticleList()) {
        if (entry.m_mesh == nullptr || !SharesLayer(entry, camera.GetLayerMask()) ||
            !(entry.m_additive || entry.m_mesh->IsTransparent())) {
            continue;
        }
        GpuEvent system(m_device, "Render Particle System");
        SetEntryTextures(state, entry);
        state.destinationBlend = entry.m_additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA;
        entry.m_mesh->Draw(camera, entry.m_world, entry.m_previousWorld, state, KMAT::Matrix4::Identity(),
                           entry.m_color);
    }
    return GR_OK;
}

GRESULT Renderer::RenderLevels(Camera& camera, KUTL::KelvoPointer<RenderTarget>& source,
                               KUTL::KelvoPointer<RenderTarget>& destination) {
    if (m_device->GetRenderManager()->GetLevelsEnabled() == 0) {
        return GR_INVALID_ARGUMENT;
    }
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    d3d->SetDepthStencilSurface(m_depthSurface);
    m_device->MarkRenderTargetsUnknown();
    ResourceManager* resources = m_device->GetResourceManager();
    RenderState state = FullScreenState("Shaders\\PixelLevels.psh");
    for (int index = 0; index < 2; ++index) {
        const std::string name = camera.GetColorMap(index);
        KUTL::KelvoPointer<Texture> map;
        if (!name.empty()) {
            map = resources->GetTexture(name);
        }
        if (map.Get() == nullptr) {
            map = resources->GetTexture(kDefaultColorMap);
        }
        state.textures[1 + index] = map;
    }
    const bool inPlace = source.Get() == destination.Get();
    state.textures[0] = source;
    state.renderTargets[0] = inPlace ? m_scratchTarget : destination;
    state.writeAlpha = false;
    const float blend[4] = {camera.GetColorMapBlend(), 0.0f, 0.0f, 0.0f};
    d3d->SetPixelShaderConstantF(0, blend, 1);
    DrawFullScreenPass(state, camera, KMAT::Matrix4::Identity());
    if (inPlace) {
        Exchange(destination, m_scratchTarget);
    }
    return GR_OK;
}

GRESULT Renderer::RenderBlurred(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderBlurred(const class KelvoGFX::Camera &)");
    RenderState state = FullScreenState("Shaders\\PixelMotionBlur.psh");
    state.textures[0] = m_colorTarget;
    state.textures[1] = m_gBufferTarget2;
    state.textures[2] = camera.GetRenderTarget();
    DrawThroughScratch(state, camera);
    return GR_OK;
}

GRESULT Renderer::RenderFinal(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderFinal(const class KelvoGFX::Camera &)");
    RenderManager* renderManager = m_device->GetRenderManager();
    m_device->GetD3DDevice()->SetDepthStencilSurface(renderManager->GetBackBufferDepthSurface());
    m_device->MarkRenderTargetsUnknown();
    const KUTL::KelvoPointer<RenderTarget> backBuffer = renderManager->GetBackBuffer();
    KMAT::Matrix4 placement = FinalPlacement(camera.GetViewport(), backBuffer.Get() != nullptr ? backBuffer->GetWidth() : 1,
                                             backBuffer.Get() != nullptr ? backBuffer->GetHeight() : 1);
    placement.Transpose();
    return DrawCopy(camera, m_colorTarget, backBuffer, placement);
}

GRESULT Renderer::CopyToTarget(Camera& camera, const KUTL::KelvoPointer<RenderTarget>& source,
                               const KUTL::KelvoPointer<RenderTarget>& destination, IDirect3DSurface9* depthSurface) {
    IDirect3DSurface9* depth =
        depthSurface != nullptr ? depthSurface : m_device->GetRenderManager()->GetBackBufferDepthSurface();
    m_device->GetD3DDevice()->SetDepthStencilSurface(depth);
    m_device->MarkRenderTargetsUnknown();
    return DrawCopy(camera, source, destination, KMAT::Matrix4::Identity());
}

GRESULT Renderer::DrawCopy(Camera& camera, const KUTL::KelvoPointer<RenderTarget>& source,
                           const KUTL::KelvoPointer<RenderTarget>& destination, const KMAT::Matrix4& placement) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_device->GetD3DDevice()->SetPixelShaderConstantF(0, white, 1);
    RenderState state = FullScreenState("Shaders\\Default.psh");
    state.renderTargets[0] = destination;
    state.textures[3] = source;
    DrawFullScreenPass(state, camera, placement);
    return GR_OK;
}

}  // namespace KelvoGFX
