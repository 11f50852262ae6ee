// Play-test and view modes: the grid settings and drawing (not built yet)
// and the particle preview camera of the "Particles" page.
#include "gamemainframe.h"

#include "device/idevice.h"
#include "scene/camera.h"
#include "systems/graphics.h"

namespace KEDT {

namespace {

KelvoGFX::iDevice* g_device = nullptr;
KUTL::KelvoPointer<KelvoGFX::iCamera> g_previewCamera;

}  // namespace

KUTL::KelvoPointer<KelvoGFX::iCamera> GameMainFrame::GetPreviewCamera() { return g_previewCamera; }

void GameMainFrame::ReadGridSettings() {}

void GameMainFrame::DrawGrid() {}

void GameMainFrame::CacheGraphicsDevice() { g_device = KENG::Graphics::DeviceOf(*this); }

// Entering the "Particles" page makes a camera over the whole window, every
// layer shown, at (200, 0, 200) looking at the origin with z up; the next
// page change removes it.
void GameMainFrame::ToggleParticlePreviewCamera() {
    if (!m_particleMode) {
        m_particleMode = 1;
        if (!g_device) return;
        g_previewCamera = g_device->CreateCamera(
            KelvoGFX::Viewport{0, 0, g_device->GetWindowWidth(), g_device->GetWindowHeight()});
        if (KUTL::KelvoPointer<KelvoGFX::Camera> camera = g_previewCamera.DynamicCast<KelvoGFX::Camera>()) {
            camera->SetLayerMask(-1);
            camera->m_position = KMAT::Vector3(200.0f, 0.0f, 200.0f);
            camera->m_target = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            camera->m_up = KMAT::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
        }
        return;
    }
    m_particleMode = 0;
    if (g_device && g_previewCamera) g_device->DestroyCamera(g_previewCamera);
    g_previewCamera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
}

void GameMainFrame::ReleasePreviewCamera() {
    if (g_device && g_previewCamera) g_device->DestroyCamera(g_previewCamera);
    g_previewCamera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
    g_device = nullptr;
}

}  // namespace KEDT
