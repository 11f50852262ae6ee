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
#include "kelvopointer.h"

namespace KelvoGFX {

class Camera;
class DXDevice;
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

    // The camera's frame; -6 when not initialized.
    GRESULT Render(Camera& camera, bool reflectionPass);
    // The colour image into the camera's viewport on the back buffer.
    GRESULT RenderFinal(Camera& camera);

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
};

}  // namespace KelvoGFX
