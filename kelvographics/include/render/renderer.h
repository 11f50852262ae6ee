#pragma once
// Draws one camera's 3D frame with a deferred pipeline into targets of one
// size. The render manager pools one renderer per size; cameras of that size
// share it. A renderer owns its depth target (G-buffer target 0), four
// targets from the render manager's shared pool (the colour image, G-buffer
// targets 2 and 3, and the scratch target the full-screen passes write), its
// depth-stencil surface and the declaration of the full-screen vertices.

#include <cstdint>

#include "d3d9/d3d9.h"
#include "device/gresult.h"
#include "frustum.h"
#include "kelvopointer.h"
#include "matrix4.h"
#include "records/color.h"
#include "records/modelvertex.h"
#include "render/renderstate.h"
#include "scene/icamera.h"
#include "scene/scene.h"

namespace KelvoGFX {

class Camera;
class CubeMap;
class DirectionalLight;
class DXDevice;
class PointLight;
class SpotLight;
class RenderTarget;

class Renderer {
public:
    explicit Renderer(DXDevice* device);
    // Releases what is still held.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the targets, the depth-stencil surface (made the device's) and
    // the full-screen declaration for that size: -1 when already initialized
    // or when the declaration cannot be made ("Failed to create vertex
    // declaration."), in which case everything taken is given back.
    GRESULT Initialize(int width, int height);
    // Gives everything back: the depth target leaves the resource cache, the
    // shared targets return to the pool. Nothing when not initialized.
    void Release();

    // The camera's frame, in the order skybox, geometry, then (not in a
    // reflection pass) reflections, decals, lighting and the preview road;
    // the composition; then (not in a reflection pass) forward, particles,
    // levels, motion blur, debug geometry and the exchange of G-buffer target
    // 2 with the camera's own target. The seconds of the frame and of the
    // lighting go to the device's phase times 0 and 1. -6 when not
    // initialized, else 0.
    GRESULT Render(Camera& camera, bool reflectionPass);
    // One full-screen quad with the state, its vertex shader replaced by
    // "Shaders\ViewRay.vsh" and its samplers linear, unmipped and clamped:
    // vertex c0-c3 the matrix as given, c4-c7 clip-to-view transposed, c8
    // (viewport width, height, far plane, 0). -1 when the state does not
    // apply or the declaration or the draw fails (the last two with their
    // message).
    GRESULT DrawFullScreenPass(RenderState& state, Camera& camera, const KMAT::Matrix4& matrix);

    // G-buffer passes. The skybox and decal passes return -1.
    GRESULT RenderSkybox(Camera& camera);
    GRESULT RenderGeometry(Camera& camera);
    // The depth-tested opaque entries inside the frustum that share a bit
    // with the mask.
    GRESULT RenderGeometry(Camera& camera, const RenderState& state, unsigned layerMask);
    GRESULT RenderReflections(Camera& camera);
    GRESULT RenderDecals(Camera& camera);
    // Every light into G-buffer target 3, one full-screen quad each: the
    // directional lights that share a bit with the camera's mask, each with
    // its orthographic shadow map when it casts shadows; then, while the
    // shadows option is on, the enabled point lights inside the frustum by
    // their radius that share a bit (a shadow-casting one after its shadow
    // cube) and the spot lights that share a bit. 0.
    GRESULT RenderLighting(Camera& camera);
    // The light's registers and pixel shader, then the full-screen quad with
    // the state. The point and spot lights' draws are GPU events "Point
    // Light" and "Spot Light".
    GRESULT DrawDirectionalLight(RenderState& state, Camera& camera, const DirectionalLight& light);
    GRESULT DrawPointLight(RenderState& state, Camera& camera, const PointLight& light);
    GRESULT DrawSpotLight(RenderState& state, Camera& camera, const SpotLight& light);
    // The six faces of a point light's shadow cube seen from the position:
    // each cleared to red 1.0, then each drawn ("Shadow Map %d") with a fresh
    // depth on the render manager's shadow depth surface. The renderer's depth
    // surface is bound again at the end.
    GRESULT RenderShadowMap(const KUTL::KelvoPointer<CubeMap>& cube, RenderState& caster, const KMAT::Vector4& position,
                            unsigned layerMask);
    // Every opaque entry that casts shadows and shares a bit with the mask,
    // drawn with Mesh::DrawShadow; no frustum test.
    GRESULT DrawShadowCasters(Camera& faceCamera, const RenderState& caster, unsigned layerMask);

    // Composition and after.
    GRESULT RenderDeferred(Camera& camera);
    // -1 for preview mode 6 (nothing drawn); the preview is drawn into the
    // scratch target, which then becomes the colour target.
    GRESULT RenderPreview(Camera& camera);
    // The transparent entries; with a prefix their transforms are multiplied
    // by it and no frustum test is made.
    GRESULT RenderForward(Camera& camera, KMAT::Matrix4* prefix, bool unused, unsigned stencilReference);
    GRESULT RenderParticles(Camera& camera);
    // -6 when the levels option is off. When source and destination are the
    // same target the result goes to the scratch target, which is then
    // exchanged with the destination.
    GRESULT RenderLevels(Camera& camera, KUTL::KelvoPointer<RenderTarget>& source,
                         KUTL::KelvoPointer<RenderTarget>& destination);
    GRESULT RenderBlurred(Camera& camera);
    GRESULT RenderDebugGeometry(Camera& camera);
    // The colour image into the camera's viewport on the back buffer.
    GRESULT RenderFinal(Camera& camera);
    // The source over the whole destination, with the depth surface (the
    // back buffer's when null).
    GRESULT CopyToTarget(Camera& camera, const KUTL::KelvoPointer<RenderTarget>& source,
                         const KUTL::KelvoPointer<RenderTarget>& destination, IDirect3DSurface9* depthSurface);
    // Where RenderFinal puts a viewport on a back buffer of that size:
    // translation then scale in clip space (uploaded transposed).
    static KMAT::Matrix4 FinalPlacement(const Viewport& viewport, int width, int height);

    // Debug primitives in the colour, over the colour target, wireframe.
    // Kinds: 0 triangle list (count a multiple of 3), 1 line strip, 2 line
    // list (count even); -6 for a count that does not fit or another kind.
    // No vertices, or no primitive to draw, draws nothing and returns 0.
    GRESULT DrawDebugVertices(Camera& camera, const KMAT::Matrix4& transform, const Color& colour,
                              const ModelVertex* vertices, int count, int kind);
    GRESULT DrawDebugSphere(Camera& camera, const KMAT::Matrix4& transform, const Color& colour);
    GRESULT DrawDebugBox(Camera& camera, const KMAT::Matrix4& transform, const Color& colour);
    GRESULT DrawDebugFrustum(Camera& camera, const KMAT::Frustum& frustum, const Color& colour);

    bool IsInitialized() const { return m_initialized; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const KUTL::KelvoPointer<RenderTarget>& GetDepthTarget() const { return m_depthTarget; }
    const KUTL::KelvoPointer<RenderTarget>& GetColorTarget() const { return m_colorTarget; }
    const KUTL::KelvoPointer<RenderTarget>& GetGBufferTarget2() const { return m_gBufferTarget2; }
    const KUTL::KelvoPointer<RenderTarget>& GetGBufferTarget3() const { return m_gBufferTarget3; }
    const KUTL::KelvoPointer<RenderTarget>& GetScratchTarget() const { return m_scratchTarget; }
    IDirect3DSurface9* GetDepthSurface() const { return m_depthSurface; }
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_vertexDeclaration; }

private:
    // Every target and surface back, the fields empty.
    void GiveBack();
    static void Exchange(KUTL::KelvoPointer<RenderTarget>& a, KUTL::KelvoPointer<RenderTarget>& b);
    static void SetEntryTextures(RenderState& state, const Scene::SceneEntity& entry);
    // The skybox's or the geometry pass's state.
    RenderState GeometryState(bool skybox) const;
    // Depth off, cull CW, the pixel shader.
    RenderState FullScreenState(const char* pixelShader) const;
    // FullScreenState reading the depth, colour and normal targets as
    // textures 0 to 2.
    RenderState BufferPassState(const char* pixelShader) const;
    // The full-screen pass written into the scratch target, which then
    // becomes the colour target: a target sampled while it is drawn to reads
    // black.
    void DrawThroughScratch(RenderState& state, Camera& camera);
    // The forward and particle passes' state: all four targets, depth test
    // without writes, blended, alpha not written.
    RenderState EntryPassState(const char* pixelShader, const char* vertexShader) const;
    GRESULT DrawCopy(Camera& camera, const KUTL::KelvoPointer<RenderTarget>& source,
                     const KUTL::KelvoPointer<RenderTarget>& destination, const KMAT::Matrix4& placement);

    KUTL::KelvoPointer<RenderTarget> m_depthTarget;
    KUTL::KelvoPointer<RenderTarget> m_colorTarget;
    KUTL::KelvoPointer<RenderTarget> m_gBufferTarget2;
    KUTL::KelvoPointer<RenderTarget> m_gBufferTarget3;
    KUTL::KelvoPointer<RenderTarget> m_scratchTarget;
    IDirect3DSurface9* m_depthSurface = nullptr;
    IDirect3DVertexDeclaration9* m_vertexDeclaration = nullptr;
    DXDevice* m_device;
    bool m_initialized = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_compositionParameter = 30.0f;
    int32_t m_sceneStencilRef = 1;
    int32_t m_skyboxStencilRef = 2;
    float* m_debugVertices = nullptr;
    int32_t m_debugVertexCapacity = 0;
    // The debug primitives' declaration (one float3 position), made at their
    // first draw.
    IDirect3DVertexDeclaration9* m_debugDeclaration = nullptr;
};

}  // namespace KelvoGFX
