// The lighting pass: every directional, point and spot light added into
// G-buffer target 3 as one full-screen quad, with the directional shadow
// maps and the point lights' shadow cube.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/dxdevice.h"
#include "device/gpuevent.h"
#include "profilingtimer.h"
#include "render/cubefaces.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "render/renderstate.h"
#include "resources/cubemap.h"
#include "resources/pixelshader.h"
#include "resources/resourcemanager.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "scene/lights.h"
#include "scene/mesh.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

namespace {

constexpr float kLightFieldOfView = 1.5707964f;
// The sun has no position, so its camera stands this far from the world origin, against the
// light's direction, and looks at the origin. The shadow map is thus centred on the origin and
// does not follow the viewer.
constexpr float kSunDistance = 1000.0f;
constexpr float kSunMapExtent = 200.0f;
constexpr D3DCOLOR kShadowClear = 0xFFFF0000;  // red 1.0: nothing in front

bool SharesLayer(const Renderable& item, unsigned mask) { return (static_cast<unsigned>(item.GetLayerMask()) & mask) != 0; }

// Matrices here apply to the vector on their right, so a product reads from right to left.
KMAT::Matrix4 Transform(Camera& camera, int from, int to) {
    KMAT::Matrix4 m;  // the identity where the camera makes none
    camera.GetTransform(from, to, &m);
    return m;
}

// One whole register is written each time; components that are not given become zero and do not
// keep an earlier light's value.
void SetConstant(IDirect3DDevice9* d3d, UINT index, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f) {
    const float value[4] = {x, y, z, w};
    d3d->SetPixelShaderConstantF(index, value, 1);
}

void SetConstant(IDirect3DDevice9* d3d, UINT index, const KMAT::Vector4& v) { SetConstant(d3d, index, v.x, v.y, v.z, v.w); }

// Render target 0 bound directly, the others unbound, so that a Clear
// reaches only it. The next Apply binds its own targets again.
void BindOnly(DXDevice* device, IDirect3DSurface9* target) {
    IDirect3DDevice9* d3d = device->GetD3DDevice();
    d3d->SetRenderTarget(0, target);
    for (DWORD slot = 1; slot < RenderState::kSlots; ++slot) {
        // Clear fills every bound target, so one left in a higher slot would lose its contents.
        d3d->SetRenderTarget(slot, nullptr);
    }
    device->MarkRenderTargetsUnknown();
}

// (0, 0, 1), or (0, 1, 0) for a direction along the vertical axis, with
// which (0, 0, 1) would make no view.
KMAT::Vector3 SunUp(const KMAT::Vector3& direction) {
    // For (0, 0, -1) the cross product is zero and the result is (0, 1, 0). For (0.6, 0, -0.8) its
    // squared length is 0.36, and (0, 0, 1) stays.
    const KMAT::Vector3 up(0.0f, 0.0f, 1.0f);
    return direction.Cross(up).LengthSquared() < 1e-12f ? KMAT::Vector3(0.0f, 1.0f, 0.0f) : up;
}

}  // namespace

// Adds the lights one after another into the same target. The shadow map and the shadow cube are
// each shared by all lights of their kind, so a light's shadows are drawn and used before the next
// light overwrites them.
GRESULT Renderer::RenderLighting(Camera& camera) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::RenderLighting(const class KelvoGFX::Camera &)");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    RenderManager* renderManager = m_device->GetRenderManager();
    SceneManager* scene = m_device->GetSceneManager();
    ResourceManager* resources = m_device->GetResourceManager();
    const unsigned cameraMask = static_cast<unsigned>(camera.GetLayerMask());
    const unsigned shadowMask = scene->GetShadowLayerMask();

    RenderState light;
    light.depthTest = false;
    light.depthWrite = false;
    // The geometry pass left the scene reference in the stencil of each pixel it drew. Testing for
    // it keeps the light off the skybox and the empty background, and KEEP leaves the marks for
    // the next light.
    light.stencil = true;
    light.stencilFunction = D3DCMP_EQUAL;
    light.stencilPass = D3DSTENCILOP_KEEP;
    light.stencilReference = m_sceneStencilRef;
    light.alphaBlending = true;
    light.separateAlphaBlending = true;
    // One and one add the light to what is there: 0.3 from one sun and 0.2 from the next make 0.5.
    light.sourceBlend = D3DBLEND_ONE;
    light.destinationBlend = D3DBLEND_ONE;
    light.blendOperation = D3DBLENDOP_ADD;
    // Alpha has its own blend, zero for the source and one for the target, so the alpha already
    // stored there passes through unchanged.
    light.alphaSourceBlend = D3DBLEND_ZERO;
    light.alphaDestinationBlend = D3DBLEND_ONE;
    light.alphaBlendOperation = D3DBLENDOP_ADD;
    light.renderTargets[0] = m_gBufferTarget3;
    light.renderTargets[1] = m_colorTarget;
    light.textures[0] = m_depthTarget;
    light.textures[2] = m_gBufferTarget2;

    RenderState caster;
    // The shaders are replaced for the point lights further down, while this cull mode serves both
    // kinds of shadow map.
    caster.cullMode = D3DCULL_CW;
    caster.vertexShader = resources->GetVertexShader("Shaders\\DirectionalShadowGeometry.vsh").Get();
    caster.pixelShader = resources->GetPixelShader("Shaders\\DirectionalShadowGeometry.psh").Get();

    const int size = renderManager->GetShadowMapSize();
    // One target lent for the whole loop over the suns and given back after it. It may be null,
    // which the shadow block checks before drawing.
    KUTL::KelvoPointer<RenderTarget> shadowTarget =
        renderManager->AcquireSharedTarget(static_cast<unsigned>(size), static_cast<unsigned>(size));
    light.textures[3] = shadowTarget;
    caster.renderTargets[0] = shadowTarget;

    for (DirectionalLight* sun : scene->GetDirectionalLights()) {
        if (!SharesLayer(*sun, cameraMask)) {
            continue;
        }
        GpuEvent event(m_device, "Directional Light");
        Camera lightCamera(m_device, kLightFieldOfView, Viewport{0, 0, size, size});
        // The direction points from the sun towards the scene, so the negative distance puts the
        // camera on the side the light comes from.
        lightCamera.m_position = sun->m_direction * -kSunDistance;
        lightCamera.m_target = KMAT::Vector3(0.0f, 0.0f, 0.0f);
        lightCamera.m_up = KMAT::Vector4(SunUp(sun->m_direction), 0.0f);
        // Sunlight is parallel, so the projection is orthographic; the field of view given to the
        // constructor is not what sets its width.
        lightCamera.SetOrthographic(true);
        lightCamera.SetOrthographicSize(kSunMapExtent, kSunMapExtent);
        // Comes after the last change to the camera, so that the transforms are made from its
        // final settings. The matching call with false follows the light's draw.
        lightCamera.UpdateTransformCache(true);

        if (sun->m_castShadows && shadowTarget.Get() != nullptr) {
            GpuEvent shadow(m_device, "Shadow");
            BindOnly(m_device, shadowTarget->GetSurface());
            d3d->SetDepthStencilSurface(renderManager->GetShadowDepthSurface());
            // Colour and depth are both cleared, since the map still holds the previous sun's
            // casters. The colour stands for the farthest depth, so a texel no caster covers puts
            // nothing in shadow.
            d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kShadowClear, 1.0f, 0);
            for (const Scene::SceneEntity& entry : scene->GetOpaqueList()) {
                // There is no frustum test, because an object outside the view can still throw its
                // shadow into it.
                if (entry.m_mesh != nullptr && entry.m_castShadows && SharesLayer(entry, shadowMask)) {
                    entry.m_mesh->DrawShadow(lightCamera, RenderState(caster), entry.m_world);
                }
            }
        }
        {
            GpuEvent lightEvent(m_device, "Light");
            // Read from the right: view space to world space, then world space to the light's clip
            // space. The shader can thus go from a view space point straight to its place in the
            // shadow map. The matrix fills registers 11 to 14.
            const KMAT::Matrix4 viewToLightClip =
                Transform(lightCamera, SPACE_WORLD, SPACE_CLIP) * Transform(camera, SPACE_VIEW, SPACE_WORLD);
            d3d->SetPixelShaderConstantF(11, viewToLightClip.data, 4);
            // The stencil marks live in the scene's depth surface, and the shadow block has bound
            // another. Without this the light would be tested against the wrong stencil.
            d3d->SetDepthStencilSurface(m_depthSurface);
            m_device->MarkRenderTargetsUnknown();
            RenderState state = light;
            DrawDirectionalLight(state, camera, *sun);
        }
        lightCamera.UpdateTransformCache(false);
    }
    renderManager->ReleaseSharedTarget(shadowTarget);

    if (renderManager->GetShadowsEnabled() == 0) {
        return GR_OK;
    }

    const KMAT::Frustum frustum = camera.GetFrustum(SPACE_WORLD);
    // From here on the caster state writes the point lights' cube; RenderShadowMap fills in the
    // target for each face.
    caster.vertexShader = resources->GetVertexShader("Shaders\\ShadowMap.vsh").Get();
    caster.pixelShader = resources->GetPixelShader("Shaders\\ShadowMap.psh").Get();
    const KUTL::KelvoPointer<CubeMap>& cube = renderManager->GetShadowMap();
    light.textures[3] = cube;
    for (PointLight* point : scene->GetPointLights()) {
        if (!point->m_enabled) {
            continue;
        }
        const KMAT::Vector3 position(point->m_position.x, point->m_position.y, point->m_position.z);
        // A positive distance lies outside a plane. Dividing by the normal's length turns the
        // plane's value into world units: a value of 8 with a normal of length 2 is a distance of
        // 4, so a radius of 3 is skipped and one of 5 is kept. A plane with a zero normal excludes
        // nothing.
        const bool outside = std::any_of(std::begin(frustum.planes), std::end(frustum.planes), [&](const KMAT::Plane& plane) {
            const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
            const float distance = length > 0.0f ? plane.Evaluate(position) / length : 0.0f;
            return distance > 0.0f && distance > point->m_radius;
        });
        if (outside || !SharesLayer(*point, cameraMask)) {
            continue;
        }
        if (point->m_castShadows && cube.Get() != nullptr) {
            // The radius has to be in register 0 before the casters are drawn with the shadow map
            // shader.
            SetConstant(d3d, 0, point->m_radius);
            RenderState state = caster;
            // Takes a copy, because the function changes the state's render target with each face.
            RenderShadowMap(cube, state, point->m_position, shadowMask);
            const KMAT::Matrix4 viewToWorld = Transform(camera, SPACE_VIEW, SPACE_WORLD);
            // Registers 19 to 22 take the viewer's matrix. The cube is looked up by a world space
            // direction, while the light shaders get their vectors in view space.
            d3d->SetPixelShaderConstantF(19, viewToWorld.data, 4);
        }
        RenderState state = light;
        DrawPointLight(state, camera, *point);
    }

    for (SpotLight* spot : scene->GetSpotLights()) {
        // Spot lights draw no shadow map, so they need no setup here beyond a fresh copy of the
        // light state.
        if (SharesLayer(*spot, cameraMask)) {
            RenderState state = light;
            DrawSpotLight(state, camera, *spot);
        }
    }
    return GR_OK;
}

// Draws the casters around a point into all six faces of the cube. The caster state comes back
// with the last face as its target, and the scene's depth surface is bound again on return, as the
// light's stencil test needs it.
GRESULT Renderer::RenderShadowMap(const KUTL::KelvoPointer<CubeMap>& cube, RenderState& caster,
                                  const KMAT::Vector4& position, unsigned layerMask) {
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    RenderManager* renderManager = m_device->GetRenderManager();
    for (int face = 0; face < CubeMap::kFaces; ++face) {
        // All faces get the clear value up front, so a face that no caster reaches does not keep
        // the previous light's shadows. A missing face is passed over.
        if (const RenderTarget* target = cube->GetFace(face).Get()) {
            BindOnly(m_device, target->GetSurface());
            d3d->Clear(0, nullptr, D3DCLEAR_TARGET, kShadowClear, 1.0f, 0);
        }
    }
    const int edge = renderManager->GetShadowMapSize();
    Camera faceCamera(m_device, kLightFieldOfView, Viewport{0, 0, edge, edge});
    faceCamera.m_position = KMAT::Vector3(position.x, position.y, position.z);
    for (int face = 0; face < CubeMap::kFaces; ++face) {
        char name[32];
        std::snprintf(name, sizeof(name), "Shadow Map %d", face);
        GpuEvent event(m_device, name);
        caster.renderTargets[0] = cube->GetFace(face);
        faceCamera.m_target = faceCamera.m_position + kCubeFaces[face].look;
        faceCamera.m_up = KMAT::Vector4(kCubeFaces[face].up, 0.0f);
        // Follows the new target and up vector, since the transforms differ for each face.
        faceCamera.UpdateTransformCache(true);
        D3DPERF_SetMarker(0xFFFFFFFF, L"Set shadow depth buffer");
        d3d->SetDepthStencilSurface(renderManager->GetShadowDepthSurface());
        // One depth surface serves all six faces. Left as it was, the previous face's depths would
        // reject casters of this one. The colour was cleared in the first loop.
        d3d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        DrawShadowCasters(faceCamera, caster, layerMask);
        faceCamera.UpdateTransformCache(false);
    }
    d3d->SetDepthStencilSurface(m_depthSurface);
    m_device->MarkRenderTargetsUnknown();
    return GR_OK;
}

// Picks casters by their shadow flag and the layer mask alone. They are not tested against the
// face's view, so each caster is submitted for all six faces.
GRESULT Renderer::DrawShadowCasters(Camera& faceCamera, const RenderState& caster, unsigned layerMask) {
    for (const Scene::SceneEntity& entry : m_device->GetSceneManager()->GetOpaqueList()) {
        if (entry.m_mesh != nullptr && entry.m_castShadows && SharesLayer(entry, layerMask)) {
            entry.m_mesh->DrawShadow(faceCamera, caster, entry.m_world);
        }
    }
    return GR_OK;
}

// Fills the registers for one sun and draws the full screen pass. The shadow matrix in registers
// 11 to 14 has to be set by the caller beforehand.
GRESULT Renderer::DrawDirectionalLight(RenderState& state, Camera& camera, const DirectionalLight& light) {
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    const KMAT::Matrix4 worldToView = Transform(camera, SPACE_WORLD, SPACE_VIEW);
    const LightColor& colour = light.m_color;
    // The zero in w keeps the camera's translation out: a direction turns with the view and does
    // not move with it.
    SetConstant(d3d, 0, worldToView * KMAT::Vector4(light.m_direction, 0.0f));
    for (UINT index : {2u, 4u}) {
        SetConstant(d3d, index, colour.r, colour.g, colour.b, 0.0f);
    }
    for (UINT index : {3u, 5u}) {
        SetConstant(d3d, index, colour.power);
    }
    state.pixelShader = m_device->GetResourceManager()
                            ->GetPixelShader(light.m_castShadows ? "Shaders\\DirectionalLightShadow.psh"
                                                                 : "Shaders\\DirectionalLight.psh")
                            .Get();
    return DrawFullScreenPass(state, camera, KMAT::Matrix4::Identity());
}

// Fills the registers for one point light. For a light with shadows the caller has already drawn
// the cube and set registers 19 to 22, which are left untouched here.
GRESULT Renderer::DrawPointLight(RenderState& state, Camera& camera, const PointLight& light) {
    GpuEvent event(m_device, "Point Light");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    const KMAT::Matrix4 worldToView = Transform(camera, SPACE_WORLD, SPACE_VIEW);
    const LightColor& colour = light.m_color;
    // A w of one lets the camera's translation apply, as a position needs it.
    const KMAT::Vector4 position(light.m_position.x, light.m_position.y, light.m_position.z, 1.0f);
    SetConstant(d3d, 1, worldToView * position);
    for (UINT index : {2u, 4u}) {
        // The division takes 255 to 1.0 and 51 to 0.2. The same colour goes to both registers.
        SetConstant(d3d, index, colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.0f);
    }
    // Registers 3 and 5 carry the same two powers, and 5 adds the radius, so a change to a power
    // has to be made in both.
    SetConstant(d3d, 3, colour.power, light.m_secondPower);
    SetConstant(d3d, 5, colour.power, light.m_secondPower, light.m_radius);
    SetConstant(d3d, 6, light.m_radius);
    SetConstant(d3d, 7, camera.GetFarPlane());
    state.pixelShader = m_device->GetResourceManager()
                            ->GetPixelShader(light.m_castShadows ? "Shaders\\PointLightShadow.psh" : "Shaders\\PointLight.psh")
                            .Get();
    return DrawFullScreenPass(state, camera, KMAT::Matrix4::Identity());
}

// Fills the registers for one spot light. Several of them repeat the same parameters in other
// places, and the order in each has to stay in step with SpotLight.psh.
GRESULT Renderer::DrawSpotLight(RenderState& state, Camera& camera, const SpotLight& light) {
    GpuEvent event(m_device, "Spot Light");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    const KMAT::Matrix4 worldToView = Transform(camera, SPACE_WORLD, SPACE_VIEW);
    const LightColor& colour = light.m_color;
    const float* f = light.m_parameters;
    KMAT::Vector4 direction =
        worldToView * KMAT::Vector4(light.m_direction.x, light.m_direction.y, light.m_direction.z, 0.0f);
    const float length = direction.Length();
    // The view space direction is brought to length one. A zero direction stays zero and is not
    // divided by its length.
    if (length > 0.0f) {
        direction = direction * (1.0f / length);
    }
    const KMAT::Vector4 position(light.m_position.x, light.m_position.y, light.m_position.z, 1.0f);
    SetConstant(d3d, 0, direction);
    SetConstant(d3d, 1, worldToView * position);
    for (UINT index : {2u, 4u}) {
        SetConstant(d3d, index, colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.0f);
    }
    for (UINT index : {3u, 5u}) {
        SetConstant(d3d, index, colour.power, f[0], f[1], f[2]);
    }
    SetConstant(d3d, 6, f[0], f[1], f[2], f[3]);
    SetConstant(d3d, 7, camera.GetFarPlane());
    SetConstant(d3d, 8, f[1], f[2], f[3]);
    // The floor keeps this value at least 0.01 above f[1], so the two do not meet: with f[1] at
    // 0.5, an f[2] of 0 gives 0.51 and one of 0.2 gives 0.7.
    SetConstant(d3d, 9, f[1] + std::max(f[2], 0.01f));
    SetConstant(d3d, 10, f[3]);
    state.pixelShader = m_device->GetResourceManager()->GetPixelShader("Shaders\\SpotLight.psh").Get();
    return DrawFullScreenPass(state, camera, KMAT::Matrix4::Identity());
}

}  // namespace KelvoGFX
