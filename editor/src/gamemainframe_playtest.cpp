// The grid with its settings from the tool bar, and the particle preview
// camera of the "Particles" page.
#include "gamemainframe.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>

#include "components/transform.h"
#include "device/idevice.h"
#include "engine/entity.h"
#include "gridlines.h"
#include "parsenumber.h"
#include "scene/camera.h"
#include "systems/graphics.h"

namespace KEDT {

namespace {

KelvoGFX::iDevice* g_device = nullptr;
KUTL::KelvoPointer<KelvoGFX::iCamera> g_previewCamera;

}  // namespace

KUTL::KelvoPointer<KelvoGFX::iCamera> GameMainFrame::GetPreviewCamera() { return g_previewCamera; }

// The grid and snapping controls of the tool bar, kept here and handed to
// the gizmos.
void GameMainFrame::ReadGridSettings() {
    m_drawGrid = m_drawGridCheck->GetValue() ? 1 : 0;
    m_gridSize = ParseNumber(m_gridSizeChoice->GetStringSelection().ToStdString());
    m_gridDepth = m_gridDepthSpin->GetValue();
    const float rotationStep = ParseNumber(m_rotDegCombo->GetStringSelection().ToStdString());
    m_gizmoMaster.SetSettings(m_gridSize, m_gridDepth, m_drawGrid != 0, m_translateSnapCheck->GetValue(), rotationStep,
                              m_rotateSnapCheck->GetValue());
}

void GameMainFrame::OnGridSizeSelected(wxCommandEvent& event) { event.Skip(); ReadGridSettings(); }
void GameMainFrame::OnDrawGrid(wxCommandEvent& event) { event.Skip(); ReadGridSettings(); }
void GameMainFrame::OnTranslateSnapping(wxCommandEvent& event) { event.Skip(); ReadGridSettings(); }
void GameMainFrame::OnRotDegSelected(wxCommandEvent& event) { event.Skip(); ReadGridSettings(); }
void GameMainFrame::OnRotDegEnter(wxCommandEvent& event) { event.Skip(); ReadGridSettings(); }
void GameMainFrame::OnRotateSnapping(wxCommandEvent& event) { event.Skip(); ReadGridSettings(); }

// While "DrawGrid" is ticked, in play mode too: the axes, the grid round the
// editor camera and the selection's marker, through the device's debug lines.
void GameMainFrame::DrawGrid() {
    if (!m_drawGrid || !g_device) return;
    float cameraX = 0.0f, cameraY = 0.0f;
    if (KUTL::KelvoPointer<KelvoGFX::Camera> camera = GetCamera().DynamicCast<KelvoGFX::Camera>()) {
        cameraX = camera->m_position.x;
        cameraY = camera->m_position.y;
    }
    KMAT::Vector3 marker;
    const KMAT::Vector3* selected = nullptr;
    if (!m_selectedEntities.empty() && m_selectedEntities.front()) {
        if (KUTL::KelvoPointer<KENG::Transform> transform = m_selectedEntities.front()->GetTransform()) {
            marker = transform->GetTranslation();
            selected = &marker;
        }
    }
    const int allLayers = -1;
    for (const GridLine& line : GridLines(cameraX, cameraY, m_gridSize, selected)) {
        g_device->SetDebugColor(line.m_colour);
        g_device->MoveTo(line.m_from.x, line.m_from.y, line.m_from.z);
        g_device->LineTo(line.m_to.x, line.m_to.y, line.m_to.z, allLayers);
    }
    if (selected != nullptr) {
        g_device->DrawSphere(KMAT::Matrix4::Translation(marker.x, marker.y, 0.0f) * KMAT::Matrix4::Scale(0.25f, 0.25f, 0.25f),
                             KelvoGFX::Color(0.0f, 0.0f, 1.0f, 1.0f), allLayers);
    }
}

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
