/*
 * Draws each frame into the Direct3D device: the cameras in list order, then a 2D overlay across
 * the whole window. A camera gets its renderer by viewport size from a list that grows on demand,
 * while shared render targets move between a free and a used list. Initialize creates the
 * surfaces, cube maps and 2D renderer that drawing relies on, so it comes before Render. Release
 * gives these up but keeps the camera and renderer objects, so Initialize can follow it again.
 */
#include "render/rendermanager.h"

#include <cstdio>
#include <string>

#include "device/debugoutput.h"
#include "device/dxdevice.h"
#include "profilingtimer.h"
#include "render/renderer.h"
#include "render/renderer2d.h"
#include "resources/backbuffer.h"
#include "resources/cubemap.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

namespace {

// The reflection cube map, its depth surface and the reflection renderer all take this size and
// must agree on it.
constexpr unsigned kReflectionMapSize = 256;
constexpr float kOverlayFieldOfView = 1.0f;

// A depth-stencil surface of that size, or null.
IDirect3DSurface9* MakeDepthSurface(IDirect3DDevice9* d3d, unsigned width, unsigned height) {
    IDirect3DSurface9* surface = nullptr;
    // Direct3D 9 needs a depth surface at least as large as the color target and of the same
    // multisample type. Passing FALSE for discard keeps the depth contents when another depth
    // surface is set.
    if (FAILED(d3d->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface,
                                              nullptr))) {
        return nullptr;
    }
    return surface;
}

// Clears the caller's pointer as well, so a repeated call does nothing.
void ReleaseSurface(IDirect3DSurface9** surface) {
    if (*surface != nullptr) {
        (*surface)->Release();
        *surface = nullptr;
    }
}

// Shared edges count as inside, so equal viewports contain each other. An outer one of 800x600 at
// 0,0 contains one of 400x600 at 400,0, since 800 >= 400 + 400.
bool Contains(const Viewport& outer, const Viewport& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

}  // namespace

RenderManager::RenderManager(DXDevice* device) : m_device(device) {}

// Release has to run before the list is cleared, because it walks m_renderers to release what they
// hold.
RenderManager::~RenderManager() {
    if (m_initialized) {
        Release();
    }
    m_renderers.clear();
    m_reflectionRenderer = KUTL::KelvoPointer<Renderer>();
}

// Refuses a second call until Release has run, which keeps the surfaces already held from being
// overwritten. If the back buffer's depth surface can't be made, the flag stays false and a later
// call may try again.
GRESULT RenderManager::Initialize() {
    if (m_initialized) {
        return GR_FAILED;
    }
    ResourceManager* resources = m_device->GetResourceManager();
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    if (resources == nullptr || d3d == nullptr) {
        return GR_FAILED;
    }
    resources->LoadDirectory("Shaders", "psh");
    resources->LoadDirectory("Shaders", "vsh");
    m_backBufferDepthSurface = MakeDepthSurface(d3d, static_cast<unsigned>(m_device->GetBackBufferWidth()),
                                                static_cast<unsigned>(m_device->GetBackBufferHeight()));
    if (m_backBufferDepthSurface == nullptr) {
        return GR_DIRECT3D_FAILED;
    }
    const unsigned shadowSize = static_cast<unsigned>(m_shadowMapSize);
    m_shadowMap = resources->CreateCubeMap("shadowMap", shadowSize, D3DFMT_R32F);
    m_backBuffer = resources->GetBackBuffer();
    m_shadowDepthSurface = MakeDepthSurface(d3d, shadowSize, shadowSize);
    m_reflectionMap = resources->CreateCubeMap("reflectionMap", kReflectionMapSize, D3DFMT_A8R8G8B8);
    m_reflectionDepthSurface = MakeDepthSurface(d3d, kReflectionMapSize, kReflectionMapSize);
    m_renderer2D = new Renderer2D(m_device);
    m_initialized = true;
    // Cameras take their targets from the pool, which needs the flag.
    for (const KUTL::KelvoPointer<iCamera>& camera : m_cameras) {
        // The cast yields null for an empty entry and for any other kind of iCamera, and both are
        // passed over.
        if (Camera* own = dynamic_cast<Camera*>(camera.Get())) {
            own->AcquireRenderTarget();
        }
    }
    return GR_OK;
}

GRESULT RenderManager::Release() {
    if (!m_initialized) {
        return GR_FAILED;
    }
    m_initialized = false;
    ResourceManager* resources = m_device->GetResourceManager();
    resources->Remove(m_backBuffer);
    resources->Remove(m_shadowMap);
    m_backBuffer = KUTL::KelvoPointer<BackBuffer>();
    m_shadowMap = KUTL::KelvoPointer<CubeMap>();
    ReleaseSurface(&m_backBufferDepthSurface);
    ReleaseSurface(&m_shadowDepthSurface);
    resources->Remove(m_reflectionMap);
    m_reflectionMap = KUTL::KelvoPointer<CubeMap>();
    ReleaseSurface(&m_reflectionDepthSurface);
    delete m_renderer2D;
    m_renderer2D = nullptr;
    // The renderers stay in the list uninitialized. GetRenderer initializes one again when its
    // size is next asked for.
    for (const KUTL::KelvoPointer<Renderer>& renderer : m_renderers) {
        if (renderer->IsInitialized()) {
            renderer->Release();
        }
    }
    if (m_reflectionRenderer.Get() != nullptr && m_reflectionRenderer->IsInitialized()) {
        m_reflectionRenderer->Release();
    }
    // Cameras let go of their targets while both pool lists are still filled. The loops after this
    // take free and used targets alike out of the resource manager.
    for (const KUTL::KelvoPointer<iCamera>& camera : m_cameras) {
        if (Camera* own = dynamic_cast<Camera*>(camera.Get())) {
            own->ReleaseRenderTarget();
        }
    }
    for (const KUTL::KelvoPointer<RenderTarget>& target : m_freeTargets) {
        resources->Remove(target);
    }
    for (const KUTL::KelvoPointer<RenderTarget>& target : m_usedTargets) {
        resources->Remove(target);
    }
    m_freeTargets.clear();
    m_usedTargets.clear();
    return GR_OK;
}

// Both dimensions must match exactly, so a camera whose viewport changes size gets another
// renderer, not a resized one. If initialization fails the result is an empty pointer, but a
// renderer found in the list stays there for the next attempt.
KUTL::KelvoPointer<Renderer> RenderManager::GetRenderer(int width, int height) {
    KUTL::KelvoPointer<Renderer> found;
    for (const KUTL::KelvoPointer<Renderer>& renderer : m_renderers) {
        if (renderer->GetWidth() == width && renderer->GetHeight() == height) {
            found = renderer;
        }
    }
    if (found.Get() == nullptr) {
        return CreateRenderer(width, height);
    }
    if (!found->IsInitialized() && found->Initialize(width, height) != GR_OK) {
        return KUTL::KelvoPointer<Renderer>();
    }
    return found;
}

// Created on first use and kept out of m_renderers, so a camera with a 256x256 viewport doesn't
// end up sharing it.
KUTL::KelvoPointer<Renderer> RenderManager::GetReflectionRenderer() {
    if (m_reflectionRenderer.Get() == nullptr) {
        m_reflectionRenderer = KUTL::KelvoPointer<Renderer>(new Renderer(m_device));
    }
    if (!m_reflectionRenderer->IsInitialized() &&
        m_reflectionRenderer->Initialize(kReflectionMapSize, kReflectionMapSize) != GR_OK) {
        return KUTL::KelvoPointer<Renderer>();
    }
    return m_reflectionRenderer;
}

KUTL::KelvoPointer<Renderer> RenderManager::CreateRenderer(int width, int height) {
    KUTL::KelvoPointer<Renderer> renderer(new Renderer(m_device));
    if (renderer->Initialize(width, height) != GR_OK) {
        renderer.GetReferenceCount()->Release();
        return KUTL::KelvoPointer<Renderer>();
    }
    // Only a renderer that initialized gets this far, so a failed size leaves no entry behind.
    m_renderers.push_back(renderer);
    return renderer;
}

// Size alone decides whether a free target fits, because every target made here has the same
// format.
KUTL::KelvoPointer<RenderTarget> RenderManager::AcquireSharedTarget(unsigned width, unsigned height) {
    for (size_t i = 0; i < m_freeTargets.size(); ++i) {
        RenderTarget* target = m_freeTargets[i].Get();
        if (target != nullptr && static_cast<unsigned>(target->GetWidth()) == width &&
            static_cast<unsigned>(target->GetHeight()) == height) {
            m_usedTargets.push_back(m_freeTargets[i]);
            // The last entry fills the gap, so the list's order isn't kept. The target was copied
            // to the used list first, as this assignment overwrites its slot.
            m_freeTargets[i] = m_freeTargets.back();
            m_freeTargets.pop_back();
            return m_usedTargets.back();
        }
    }
    m_usedTargets.push_back(m_device->GetResourceManager()->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8));
    return m_usedTargets.back();
}

// Looks the target up by object address in the used list. One that isn't there is ignored, so
// releasing it twice can't put it in the free list twice and hand it to two cameras.
void RenderManager::ReleaseSharedTarget(const KUTL::KelvoPointer<RenderTarget>& target) {
    if (target.Get() == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_usedTargets.size(); ++i) {
        if (m_usedTargets[i].Get() == target.Get()) {
            m_usedTargets[i] = m_usedTargets.back();
            m_usedTargets.pop_back();
            m_freeTargets.push_back(target);
            return;
        }
    }
}

// Only later cameras matter, since they draw over this one. A single camera must cover the whole
// viewport: two enabled 400x600 halves over an 800x600 view don't count together. The entry at i
// must not be null, which Render checks beforehand.
bool RenderManager::IsCovered(size_t i) const {
    const Viewport inner = m_cameras[i]->GetViewport();
    for (size_t k = i + 1; k < m_cameras.size(); ++k) {
        iCamera* later = m_cameras[k].Get();
        if (later != nullptr && later->IsEnabled() && Contains(later->GetViewport(), inner)) {
            return true;
        }
    }
    return false;
}

GRESULT RenderManager::RenderCamera(iCamera* camera) {
    Camera* own = dynamic_cast<Camera*>(camera);
    if (own == nullptr) {
        return GR_INVALID_ARGUMENT;
    }
    // The target is brought up to date before the viewport and IsTargetMade are read, so the
    // checks below see the current state.
    own->UpdateRenderTarget();
    const Viewport viewport = own->GetViewport();
    if (viewport.width <= 0 || viewport.height <= 0 || !own->IsTargetMade()) {
        return GR_INVALID_ARGUMENT;
    }
    KUTL::KelvoPointer<Renderer> renderer = GetRenderer(viewport.width, viewport.height);
    if (renderer.Get() == nullptr) {
        // A missing renderer is reported here and still returns GR_OK, so it doesn't alter the
        // result of Render.
        ReportFailure(GR_FAILED);
        return GR_OK;
    }
    m_device->BeginGpuEvent("3DRendering");
    renderer->Render(*own, false);
    m_device->EndGpuEvent();
    m_device->BeginGpuEvent("2DRendering");
    // The 2D pass goes on top of the 3D image in the same color target, so it must follow the 3D
    // pass and precede RenderFinal.
    m_renderer2D->Render(*own, renderer->GetColorTarget());
    m_device->EndGpuEvent();
    renderer->RenderFinal(*own);
    return GR_OK;
}

GRESULT RenderManager::Render(float elapsedSeconds) {
    KUTL::Performance::ProfilingTimer timer("enum KelvoGFX::GRESULT __cdecl KelvoGFX::RenderManager::Render(float)");
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    // Once this succeeds, EndScene has to be reached, so nothing below returns before it. On
    // failure the scene isn't updated, and this frame's elapsed time isn't applied.
    HRESULT hr = d3d->BeginScene();
    if (FAILED(hr)) {
        ReportDirect3DFailure(hr);
        return GR_FAILED;
    }
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    SceneManager* scene = m_device->GetSceneManager();
    // Updated once, ahead of the loop, so time doesn't advance again for each camera.
    scene->Update(elapsedSeconds);

    GRESULT result = GR_OK;
    for (size_t i = 0; i < m_cameras.size(); ++i) {
        // Each way out of the loop body has to end this event, or the following ones would nest
        // inside it.
        m_device->BeginGpuEvent("Camera" + std::to_string(i));
        iCamera* camera = m_cameras[i].Get();
        if (camera == nullptr || !camera->IsEnabled()) {
            m_device->EndGpuEvent();
            continue;
        }
        // A covered camera costs a warning only and leaves the result as it was.
        if (IsCovered(i)) {
            std::printf(
                "WARNING: Skipping viewport because it is covered by another! Don't forget to call "
                "SetEnabled(false)\n");
            std::fflush(stdout);
            m_device->EndGpuEvent();
            continue;
        }
        // A camera that cannot be drawn skips only itself.
        if (RenderCamera(camera) != GR_OK) {
            // Later cameras that succeed don't reset this, so one bad camera marks the whole
            // frame.
            result = GR_INVALID_ARGUMENT;
        }
        m_device->EndGpuEvent();
    }

    {
        // Built anew each frame, so it follows the current window size. It draws straight to the
        // back buffer, after the cameras.
        Camera overlay(m_device, kOverlayFieldOfView, {0, 0, m_device->GetWindowWidth(), m_device->GetWindowHeight()});
        overlay.SetLayerMask(static_cast<int>(scene->GetOverlayLayerMask()));
        if (m_renderer2D != nullptr) {
            m_renderer2D->Render(overlay, m_backBuffer);
        }
        // Cleared after the last pass, so the debug vertices remain available to every camera of
        // the frame.
        scene->ClearDebugVertices();
        hr = d3d->EndScene();
    }
    // A failed EndScene takes precedence over a camera's GR_INVALID_ARGUMENT.
    if (FAILED(hr)) {
        ReportDirect3DFailure(hr);
        return GR_FAILED;
    }
    return result;
}

}  // namespace KelvoGFX
