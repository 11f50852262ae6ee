#pragma once
// Draws one frame of the graphics library: clears the back buffer, updates
// the scene, draws every enabled camera that no later camera covers with the
// pooled renderer of its viewport's size, then the screen overlay. Holds the
// render options the device's setters change, the renderer pool, the pool of
// shared colour targets and the frame-wide targets (back buffer, shadow and
// reflection cubes, depth surfaces), which go when the device is lost or
// reset and come back with the next Initialize.

#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"
#include "device/gresult.h"
#include "kelvopointer.h"
#include "scene/icamera.h"

namespace KelvoGFX {

class BackBuffer;
class CubeMap;
class DXDevice;
class Renderer;
class Renderer2D;
class RenderTarget;

class RenderManager {
public:
    explicit RenderManager(DXDevice* device);
    // Release when initialized, then the pooled renderers go.
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Compiles every shader under "Shaders" and makes the device resources;
    // cameras without a target take one. -1 when already made, -4 when the
    // back-buffer depth surface cannot be made.
    GRESULT Initialize();
    // Gives every device resource back (the renderers stay pooled, released,
    // and cameras give their targets back): -1 when there are none.
    GRESULT Release();
    bool IsInitialized() const { return m_initialized; }

    // The frame. -1 when the scene cannot begin or end; -6 when a camera to
    // draw has an empty viewport or no target: that camera is skipped and the
    // rest of the frame is drawn.
    GRESULT Render(float elapsedSeconds);

    // The pooled renderer of that size (the last of that size), initialized
    // again after a Release or made; empty when none can be had.
    KUTL::KelvoPointer<Renderer> GetRenderer(int width, int height);
    // The reflection pass's renderer of the reflection cube's size, kept
    // apart from the pool so that no camera shares it; initialized on demand
    // like the pooled ones. Empty when it cannot be had.
    KUTL::KelvoPointer<Renderer> GetReflectionRenderer();
    // A new renderer of that size, initialized and pooled; empty on failure.
    KUTL::KelvoPointer<Renderer> CreateRenderer(int width, int height);
    // A free shared colour target of that exact size, or a new one; listed as
    // used.
    KUTL::KelvoPointer<RenderTarget> AcquireSharedTarget(unsigned width, unsigned height);
    // Back to the free list when listed as used; otherwise nothing.
    void ReleaseSharedTarget(const KUTL::KelvoPointer<RenderTarget>& target);

    std::vector<KUTL::KelvoPointer<iCamera>>& GetCameras() { return m_cameras; }
    const std::vector<KUTL::KelvoPointer<Renderer>>& GetRenderers() const { return m_renderers; }
    const std::vector<KUTL::KelvoPointer<RenderTarget>>& GetFreeTargets() const { return m_freeTargets; }
    const std::vector<KUTL::KelvoPointer<RenderTarget>>& GetUsedTargets() const { return m_usedTargets; }
    const KUTL::KelvoPointer<BackBuffer>& GetBackBuffer() const { return m_backBuffer; }
    const KUTL::KelvoPointer<CubeMap>& GetShadowMap() const { return m_shadowMap; }
    const KUTL::KelvoPointer<CubeMap>& GetReflectionMap() const { return m_reflectionMap; }
    IDirect3DSurface9* GetShadowDepthSurface() const { return m_shadowDepthSurface; }
    IDirect3DSurface9* GetReflectionDepthSurface() const { return m_reflectionDepthSurface; }
    IDirect3DSurface9* GetBackBufferDepthSurface() const { return m_backBufferDepthSurface; }
    Renderer2D* GetRenderer2D() const { return m_renderer2D; }
    int GetShadowMapSize() const { return m_shadowMapSize; }

    void SetPreviewMode(int mode) { m_previewMode = mode; }
    int GetPreviewMode() const { return m_previewMode; }
    void SetShadowsEnabled(int enabled) { m_shadowsEnabled = enabled; }
    int GetShadowsEnabled() const { return m_shadowsEnabled; }
    void SetMotionBlurEnabled(int enabled) { m_motionBlurEnabled = enabled; }
    int GetMotionBlurEnabled() const { return m_motionBlurEnabled; }
    void SetLevelsEnabled(int enabled) { m_levelsEnabled = enabled; }
    int GetLevelsEnabled() const { return m_levelsEnabled; }

private:
    // True when a later enabled camera's viewport contains camera i's.
    bool IsCovered(size_t i) const;
    // One camera's part of the frame; -6 when it has no viewport or target.
    GRESULT RenderCamera(iCamera* camera);

    int32_t m_previewMode = 0;
    int32_t m_shadowsEnabled = 2;
    int32_t m_motionBlurEnabled = 2;
    KUTL::KelvoPointer<BackBuffer> m_backBuffer;
    KUTL::KelvoPointer<CubeMap> m_shadowMap;
    IDirect3DSurface9* m_shadowDepthSurface = nullptr;
    KUTL::KelvoPointer<CubeMap> m_reflectionMap;
    IDirect3DSurface9* m_reflectionDepthSurface = nullptr;
    IDirect3DSurface9* m_backBufferDepthSurface = nullptr;
    std::vector<KUTL::KelvoPointer<iCamera>> m_cameras;
    int32_t m_levelsEnabled = 1;
    DXDevice* m_device;
    std::vector<KUTL::KelvoPointer<Renderer>> m_renderers;
    KUTL::KelvoPointer<Renderer> m_reflectionRenderer;
    Renderer2D* m_renderer2D = nullptr;
    bool m_initialized = false;
    int32_t m_shadowMapSize = 512;
    std::vector<KUTL::KelvoPointer<RenderTarget>> m_freeTargets;
    std::vector<KUTL::KelvoPointer<RenderTarget>> m_usedTargets;
};

}  // namespace KelvoGFX
