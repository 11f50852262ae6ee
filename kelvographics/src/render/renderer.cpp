#include "render/renderer.h"

#include <cstdio>

#include "device/dxdevice.h"
#include "device/framestatistics.h"
#include "device/gpuevent.h"
#include "profilingtimer.h"
#include "render/rendermanager.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "win32/timer.h"

namespace KelvoGFX {

namespace {

// Position, texture coordinate and view ray: 36 bytes a vertex.
const D3DVERTEXELEMENT9 kFullScreenElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END(),
};

int64_t Counter() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

float Seconds(int64_t from, int64_t to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<float>(static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart));
}

}  // namespace

Renderer::Renderer(DXDevice* device) : m_device(device) {}

Renderer::~Renderer() {
    delete[] m_debugVertices;
    m_debugVertices = nullptr;
    m_debugVertexCapacity = 0;
    if (m_initialized) {
        Release();
    }
}

GRESULT Renderer::Initialize(int width, int height) {
    if (m_initialized) {
        return GR_FAILED;
    }
    m_width = width;
    m_height = height;
    RenderManager* pool = m_device->GetRenderManager();
    const unsigned w = static_cast<unsigned>(width);
    const unsigned h = static_cast<unsigned>(height);
    m_depthTarget = m_device->GetResourceManager()->CreateRenderTarget(w, h, D3DFMT_G16R16);
    m_colorTarget = pool->AcquireSharedTarget(w, h);
    m_gBufferTarget2 = pool->AcquireSharedTarget(w, h);
    m_gBufferTarget3 = pool->AcquireSharedTarget(w, h);
    m_scratchTarget = pool->AcquireSharedTarget(w, h);

    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    if (FAILED(d3d->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &m_depthSurface,
                                              nullptr))) {
        m_depthSurface = nullptr;
    }
    d3d->SetDepthStencilSurface(m_depthSurface);

    if (FAILED(d3d->CreateVertexDeclaration(kFullScreenElements, &m_vertexDeclaration))) {
        m_vertexDeclaration = nullptr;
        std::printf("Failed to create vertex declaration.\n");
        std::fflush(stdout);
        GiveBack();
        return GR_FAILED;
    }
    m_sceneStencilRef = 1;
    m_skyboxStencilRef = 2;
    m_initialized = true;
    return GR_OK;
}

void Renderer::Release() {
    if (!m_initialized) {
        return;
    }
    GiveBack();
    m_initialized = false;
}

void Renderer::GiveBack() {
    if (m_vertexDeclaration != nullptr) {
        m_vertexDeclaration->Release();
        m_vertexDeclaration = nullptr;
    }
    if (m_debugDeclaration != nullptr) {
        m_debugDeclaration->Release();
        m_debugDeclaration = nullptr;
    }
    if (m_device->GetResourceManager() != nullptr) {
        m_device->GetResourceManager()->Remove(m_depthTarget);
    }
    if (RenderManager* pool = m_device->GetRenderManager()) {
        pool->ReleaseSharedTarget(m_colorTarget);
        pool->ReleaseSharedTarget(m_gBufferTarget2);
        pool->ReleaseSharedTarget(m_gBufferTarget3);
        pool->ReleaseSharedTarget(m_scratchTarget);
    }
    m_depthTarget = KUTL::KelvoPointer<RenderTarget>();
    m_colorTarget = KUTL::KelvoPointer<RenderTarget>();
    m_gBufferTarget2 = KUTL::KelvoPointer<RenderTarget>();
    m_gBufferTarget3 = KUTL::KelvoPointer<RenderTarget>();
    m_scratchTarget = KUTL::KelvoPointer<RenderTarget>();
    if (m_depthSurface != nullptr) {
        m_depthSurface->Release();
        m_depthSurface = nullptr;
    }
}

GRESULT Renderer::Render(Camera& camera, bool reflectionPass) {
    KUTL::Performance::ProfilingTimer timer(
        "enum KelvoGFX::GRESULT __cdecl KelvoGFX::Renderer::Render(const class KelvoGFX::Camera &,bool)");
    if (!m_initialized) {
        return GR_INVALID_ARGUMENT;
    }
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    FrameStatistics* statistics = m_device->GetFrameStatistics();
    RenderManager* renderManager = m_device->GetRenderManager();
    d3d->SetDepthStencilSurface(m_depthSurface);
    camera.UpdateTransformCache(true);
    const int64_t start = Counter();

    // The targets are bound directly: the next Apply binds them again.
    d3d->SetRenderTarget(0, m_depthTarget->GetSurface());
    for (DWORD slot = 1; slot < 4; ++slot) {
        d3d->SetRenderTarget(slot, nullptr);
    }
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    d3d->SetRenderTarget(0, m_gBufferTarget2->GetSurface());
    d3d->SetRenderTarget(1, m_gBufferTarget3->GetSurface());
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    m_device->MarkRenderTargetsUnknown();

    RenderSkybox(camera);
    d3d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    RenderGeometry(camera);

    bool preview = false;
    if (!reflectionPass) {
        bool reflections = false;
        camera.GetReflectionsEnabled(&reflections);
        if (reflections) {
            RenderReflections(camera);
        }
        {
            GpuEvent event(m_device, "Decals");
            RenderDecals(camera);
        }
        {
            GpuEvent event(m_device, "Lighting");
            const int64_t lightingStart = Counter();
            RenderLighting(camera);
            statistics->phaseTimes[1] = Seconds(lightingStart, Counter());
        }
        if (renderManager->GetPreviewMode() != 0) {
            RenderPreview(camera);
            preview = true;
        }
    }
    if (!preview) {
        RenderDeferred(camera);
        if (!reflectionPass) {
            RenderForward(camera, nullptr, false, static_cast<unsigned>(m_sceneStencilRef));
            RenderParticles(camera);
            RenderLevels(camera, m_colorTarget, m_colorTarget);
            if (renderManager->GetMotionBlurEnabled() != 0) {
                RenderBlurred(camera);
            }
            RenderDebugGeometry(camera);
            camera.ExchangeRenderTarget(&m_gBufferTarget2);
        }
    }

    statistics->phaseTimes[0] = Seconds(start, Counter());
    camera.StorePreviousTransforms();
    camera.UpdateTransformCache(false);
    return GR_OK;
}

}  // namespace KelvoGFX
