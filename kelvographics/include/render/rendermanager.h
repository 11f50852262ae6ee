#pragma once
// Draws one frame of the graphics library: clears the back buffer, updates
// the scene and walks the cameras in the order the device made them. Holds
// the render options the device's setters change and the frame-wide
// targets, which go when the device is lost or reset and come back with the
// next Initialize.

#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"
#include "device/gresult.h"
#include "scene/icamera.h"
#include "kelvopointer.h"

namespace KelvoGFX {

class DXDevice;

class RenderManager {
public:
    explicit RenderManager(DXDevice* device);
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Makes the device resources: -1 when already made, -4 when the
    // back-buffer depth surface cannot be made.
    GRESULT Initialize();
    // Gives them back: -1 when there are none.
    GRESULT Release();
    bool IsInitialized() const { return m_initialized; }

    GRESULT Render(float elapsedSeconds);

    std::vector<KUTL::KelvoPointer<iCamera>>& GetCameras() { return m_cameras; }

    void SetPreviewMode(int mode) { m_previewMode = mode; }
    int GetPreviewMode() const { return m_previewMode; }
    void SetShadowsEnabled(int enabled) { m_shadowsEnabled = enabled; }
    int GetShadowsEnabled() const { return m_shadowsEnabled; }
    void SetMotionBlurEnabled(int enabled) { m_motionBlurEnabled = enabled; }
    int GetMotionBlurEnabled() const { return m_motionBlurEnabled; }
    void SetLevelsEnabled(int enabled) { m_levelsEnabled = enabled; }
    int GetLevelsEnabled() const { return m_levelsEnabled; }

private:
    int32_t m_previewMode = 0;
    int32_t m_shadowsEnabled = 2;
    int32_t m_motionBlurEnabled = 2;
    IDirect3DSurface9* m_backBufferDepthSurface = nullptr;
    std::vector<KUTL::KelvoPointer<iCamera>> m_cameras;
    int32_t m_levelsEnabled = 1;
    DXDevice* m_device;
    bool m_initialized = false;
};

}  // namespace KelvoGFX
