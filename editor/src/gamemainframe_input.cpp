// The editor's input and selection: the keys and clicks read each tick, the
// viewport's and the tree's key, focus, wheel and right-click handlers, and
// picking an entity or a world point under the mouse.
#include "gamemainframe.h"

#include <cfloat>

#include <wx/treectrl.h>

#include "device/idevice.h"
#include "groundplane.h"
#include "performancecounter.h"
#include "ray.h"
#include "selectioncommand.h"
#include "selectionrules.h"
#include "viewportcanvas.h"
#include "window/virtualkeys.h"

#include "components/body.h"
#include "engine/entity.h"
#include "systems/editor.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"

namespace KEDT {

namespace {

// Bodies the editor's picking ray hits.
constexpr int kPickLayer = 2;

// A right button held shorter than this opens the context menu.
constexpr float kContextMenuSeconds = 0.14f;
// The counter at the viewport's last right-button press.
int64_t s_rightDownCounter = 0;

}  // namespace

// Group A while the Input system has the focus (the viewport holds the
// keyboard): in edit mode the hover, Ctrl+D, the click selection, Delete and
// the gizmo modes; 'P' in both modes. Group B (F, Ctrl+Z, Ctrl+Y, Ctrl+C)
// while one of the editor's windows has the keyboard: the key states are
// global, and keys typed in another program must not change the level.
void GameMainFrame::UpdateEditorInput() {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    if (!input) return;
    KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>();
    wxCommandEvent command;
    if (input->HasFocus()) {
        if (m_enterGameButton->IsEnabled()) {
            const KUTL::KelvoPointer<KENG::Entity> picked = PickEntityUnderMouse();
            if (editor) editor->SetSelectedEntity(m_highlighting ? picked : KUTL::KelvoPointer<KENG::Entity>());
            if (input->IsDown(VK_CONTROL) && input->IsTriggered('D')) DuplicateSelection();
            if (!m_gizmoMaster.m_gizmo.IsDragging() && input->m_rawMousePosition.x >= 0 &&
                input->m_rawMousePosition.y >= 0 && input->IsTriggered(VK_LBUTTON) && !input->IsDown(VK_MENU))
                ClickSelect(picked, input->IsDown(VK_SHIFT), input->IsDown(VK_CONTROL));
            if (input->IsTriggered(VK_DELETE) || input->IsTriggered(VK_BACK)) OnDeleteSelected(command);
            if (!input->IsDown(VK_LBUTTON) && !input->IsDown(VK_RBUTTON)) {
                if (input->IsTriggered('W')) m_gizmoMaster.SetMode(0);
                if (input->IsTriggered('E')) m_gizmoMaster.SetMode(1);
                if (input->IsTriggered('R')) m_gizmoMaster.SetMode(2);
            }
        }
        if (input->IsTriggered('P')) {
            if (m_enterGameButton->IsEnabled())
                OnEnterGame(command);
            else
                OnEnterEditor(command);
        }
    }
    if (!wxWindow::FindFocus()) return;
    if (input->IsTriggered('F') && !m_selectedEntities.empty()) m_camera.FocusOnEntity(m_selectedEntities.front());
    if (input->IsDown(VK_CONTROL) && input->IsTriggered('Z')) OnUndo(command);
    if (input->IsDown(VK_CONTROL) && input->IsTriggered('Y')) OnRedo(command);
    if (input->IsDown(VK_CONTROL) && input->IsTriggered('C')) CopySelectionToClipboard();
}

// Shift adds the entity first or removes it, Ctrl only removes, each as one
// recorded step with the tree's lines following; a plain click selects the
// entity alone, or nothing, through the tree.
void GameMainFrame::ClickSelect(const KUTL::KelvoPointer<KENG::Entity>& picked, bool shift, bool ctrl) {
    if (!shift && !ctrl) {
        std::vector<KUTL::KelvoPointer<KENG::Entity>> only;
        if (picked) only.push_back(picked);
        SelectOnlyInTree(only);
        return;
    }
    auto* command = new SelectionCommand(*this);
    m_commandQueue.Push(command);
    command->SetBefore(m_selectedEntities);
    if (shift) {
        // With nothing selected the entity alone.
        if (ShiftClickSelection(m_selectedEntities, picked) && picked) m_selectedEntities.push_back(picked);
    } else {
        CtrlClickSelection(m_selectedEntities, picked);
    }
    SelectInTreeQuietly(m_selectedEntities);
    command->SetAfter(m_selectedEntities);
    if (m_selectedEntities.empty())
        ClearInspector();
    else
        InspectEntity(m_selectedEntities.front());
}

void GameMainFrame::OnTreeKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == 'F') m_viewportPanel->SetFocus();
}

// The editor reads its keys through the Input system; Tab still moves on.
void GameMainFrame::OnViewportKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_TAB) event.Skip();
}

void GameMainFrame::OnViewportSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>()) {
        input->m_editorInputOverride = true;
        input->UpdateMouse();
    }
}

void GameMainFrame::OnViewportKillFocus(wxFocusEvent& event) {
    event.Skip();
    if (KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>()) input->m_editorInputOverride = false;
}

// Whole notches of the vertical wheel dolly the camera; fractions of a notch
// (smooth scrolling) add up until they make one, and the horizontal wheel is
// ignored.
void GameMainFrame::OnViewportMouseWheel(wxMouseEvent& event) {
    event.Skip();
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
    const int delta = event.GetWheelDelta();
    if (delta <= 0) return;
    m_wheelRotation += event.GetWheelRotation();
    const int notches = m_wheelRotation / delta;
    m_wheelRotation -= notches * delta;
    if (notches != 0) m_camera.Dolly(notches);
}

void GameMainFrame::OnViewportRightDown(wxMouseEvent& event) {
    event.Skip();
    s_rightDownCounter = KUTL::Performance::ReadCounter();
    m_viewportPanel->SetFocus();
}

// A short right click opens the context menu at the cursor (in the frame's
// client coordinates); a longer press was a camera drag.
void GameMainFrame::OnViewportRightUp(wxMouseEvent& event) {
    event.Skip();
    const float held = static_cast<float>(KUTL::Performance::ReadCounter() - s_rightDownCounter) /
                       static_cast<float>(KUTL::Performance::GetCounterFrequency());
    if (held >= kContextMenuSeconds) return;
    PopupMenu(m_contextMenu, ScreenToClient(wxGetMousePosition()));
    m_viewportPanel->SetFocus();
}

bool GameMainFrame::PickRay(int x, int y, KMAT::Vector3* origin, KMAT::Vector3* direction) const {
    KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetCamera();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    KMAT::Ray ray;
    if (!camera || !device || !device->GetPickRay(camera, x, y, &ray)) return false;
    *origin = ray.origin;
    *direction = ray.direction;
    return true;
}

// The entity whose body the ray under the mouse hits first, while physics
// runs; empty otherwise.
KUTL::KelvoPointer<KENG::Entity> GameMainFrame::PickEntityUnderMouse() const {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>();
    KMAT::Vector3 origin, direction;
    if (!input || !physics || physics->m_paused ||
        !PickRay(input->m_mousePosition.x, input->m_mousePosition.y, &origin, &direction))
        return KUTL::KelvoPointer<KENG::Entity>();
    KENG::RaycastResult hit;
    if (!physics->RayCast(&hit, origin, direction, FLT_MAX, kPickLayer) || !hit.body)
        return KUTL::KelvoPointer<KENG::Entity>();
    return hit.body->GetOwner();
}

// The point of a body under the screen point while physics runs, else where
// the ray meets the ground plane (false when it runs parallel to it).
bool GameMainFrame::PickWorldPoint(int x, int y, KMAT::Vector3* point) const {
    KMAT::Vector3 origin, direction;
    if (!PickRay(x, y, &origin, &direction)) return false;
    KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>();
    if (physics && !physics->m_paused) {
        KENG::RaycastResult hit;
        if (physics->RayCast(&hit, origin, direction, FLT_MAX, kPickLayer)) {
            *point = hit.point;
            return true;
        }
    }
    return IntersectGroundPlane(origin, direction, point);
}

}  // namespace KEDT
