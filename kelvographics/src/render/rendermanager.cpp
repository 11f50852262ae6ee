#include "render/rendermanager.h"

#include <cstdio>
#include <string>

#include "device/debugoutput.h"
#include "device/dxdevice.h"
#include "profilingtimer.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

RenderManager::RenderManager(DXDevice* device) : m_device(device) {}

RenderManager::~RenderManager() {
    if (m_initialized) {
        Release();
    }
}

GRESULT RenderManager::Initialize() {
    if (m_initialized) {
        return GR_FAILED;
    }
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    if (d3d == nullptr ||
        FAILED(d3d->CreateDepthStencilSurface(static_cast<UINT>(m_device->GetBackBufferWidth()),
                                              static_cast<UINT>(m_device->GetBackBufferHeight()), D3DFMT_D24S8,
                                              D3DMULTISAMPLE_NONE, 0, FALSE, &m_backBufferDepthSurface, nullptr))) {
        m_backBufferDepthSurface = nullptr;
        return GR_DIRECT3D_FAILED;
    }
    m_initialized = true;
    return GR_OK;
}

GRESULT RenderManager::Release() {
    if (!m_initialized) {
        return GR_FAILED;
    }
    m_initialized = false;
    if (m_backBufferDepthSurface != nullptr) {
        m_backBufferDepthSurface->Release();
        m_backBufferDepthSurface = nullptr;
    }
    return GR_OK;
}

GRESULT RenderManager::Render(float elapsedSeconds) {
    KUTL::Performance::ProfilingTimer timer("enum KelvoGFX::GRESULT __cdecl KelvoGFX::RenderManager::Render(float)");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    HRESULT hr = d3d->BeginScene();
    if (FAILED(hr)) {
        ReportDirect3DFailure(hr);
        return GR_FAILED;
    }
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    SceneManager* scene = m_device->GetSceneManager();
    scene->Update(elapsedSeconds);

    for (size_t i = 0; i < m_cameras.size(); ++i) {
        m_device->BeginGpuEvent("Camera" + std::to_string(i));
        iCamera* camera = m_cameras[i].Get();
        if (camera == nullptr || !camera->IsEnabled()) {
            m_device->EndGpuEvent();
            continue;
        }
        Viewport inner = camera->GetViewport();
        bool covered = false;
        for (size_t k = i + 1; k < m_cameras.size() && !covered; ++k) {
            iCamera* later = m_cameras[k].Get();
            if (later == nullptr || !later->IsEnabled()) {
                continue;
            }
            Viewport outer = later->GetViewport();
            covered = outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
                      outer.y + outer.height >= inner.y + inner.height;
        }
        if (covered) {
            std::printf(
                "WARNING: Skipping viewport because it is covered by another! Don't forget to call "
                "SetEnabled(false)\n");
            std::fflush(stdout);
        }
        // The camera's own image is drawn by the deferred renderer.
        m_device->EndGpuEvent();
    }

    scene->ClearDebugVertices();
    hr = d3d->EndScene();
    if (FAILED(hr)) {
        ReportDirect3DFailure(hr);
        return GR_FAILED;
    }
    return GR_OK;
}

}  // namespace KelvoGFX
