// The viewport's view modes: the "View Modes" menu's checks and presets, the
// omni view that splits the viewport, and the graphics modes.
#include "gamemainframe.h"

#include "device/idevice.h"

#include "systems/graphics.h"
#include "systems/physics.h"

namespace KEDT {

namespace {

// IsChecked reads the event's int, so a handler given this event acts as if its menu item had been
// clicked into that state.
wxCommandEvent CheckEvent(bool on) {
    wxCommandEvent event(wxEVT_MENU);
    event.SetInt(on ? 1 : 0);
    return event;
}

}  // namespace

// Does nothing while there is no device. The handlers below pass 0 to 6, one number for each menu
// entry.
void GameMainFrame::SetGraphicsMode(int mode) {
    if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) device->SetPreviewMode(mode);
}

void GameMainFrame::OnGraphicsModeDefault(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(0); }
void GameMainFrame::OnGraphicsModeDepth(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(1); }
void GameMainFrame::OnGraphicsModeNormals(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(2); }
void GameMainFrame::OnGraphicsModeColor(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(3); }
void GameMainFrame::OnGraphicsModeLight(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(4); }
void GameMainFrame::OnGraphicsModeBlur(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(5); }
void GameMainFrame::OnGraphicsModeWireFrame(wxCommandEvent& event) { event.Skip(); SetGraphicsMode(6); }

void GameMainFrame::OnShowShipPreview(wxCommandEvent& event) {
    event.Skip();
    m_camera.m_previewMode = event.IsChecked() ? 1 : 0;
}

void GameMainFrame::OnShowHud(wxCommandEvent& event) {
    event.Skip();
    if (KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>())
        graphics->m_showPrivateLayers = event.IsChecked();
}

void GameMainFrame::OnShowShip(wxCommandEvent& event) {
    event.Skip();
    if (KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>()) graphics->m_showShip = event.IsChecked();
}

void GameMainFrame::OnShowHighlighting(wxCommandEvent& event) {
    event.Skip();
    m_highlighting = event.IsChecked() ? 1 : 0;
}

void GameMainFrame::OnShowCheckpoints(wxCommandEvent& event) {
    event.Skip();
    m_camera.m_showCheckpoints = event.IsChecked() ? 1 : 0;
}

void GameMainFrame::OnShowRaycastLines(wxCommandEvent& event) {
    event.Skip();
    if (KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>()) physics->m_drawRays = event.IsChecked();
}

void GameMainFrame::OnShowFps(wxCommandEvent& event) {
    event.Skip();
    // Flips the display and ignores the event's check state, unlike the handlers above. It can't
    // be used as a step of ApplyViewModes, where running the same step twice must give the same
    // result.
    m_ticker.ToggleFps();
}

// On: the editor viewport split, the game's view in the right half and the
// editor camera's in the left. Off: the viewports of the mode the editor is
// in. The editor camera then takes the second viewport.
void GameMainFrame::OnShowOmniView(wxCommandEvent& event) {
    event.Skip();
    const bool on = event.IsChecked();
    KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>();
    if (graphics) {
        // A copy of the full area, from which both the split and the editor-only layout are worked
        // out.
        const KelvoGFX::Viewport area = graphics->m_fullArea;
        if (on) {
            // With an area 1280 wide at x = 0, half is 640: the editor's view covers columns 0 to
            // 639 and the game's 640 to 1279. Adding area.x keeps both halves inside the area when
            // it doesn't start at the window's left edge.
            const int half = area.width / 2;
            graphics->m_viewMode = 2;
            graphics->m_gameViewport = KelvoGFX::Viewport{area.x + half, area.y, half, area.height};
            graphics->m_editorViewport = KelvoGFX::Viewport{area.x, area.y, half, area.height};
        } else if (m_enterGameButton->IsEnabled()) {
            graphics->m_viewMode = 1;
            // Motion blur is switched off only on this path; the split and the play layout leave
            // it as it was.
            if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) device->SetMotionBlurEnabled(0);
            graphics->m_gameViewport = KelvoGFX::Viewport{0, 0, 0, 0};
            graphics->m_editorViewport = area;
        } else {
            // In play the game takes the whole width and height from the origin, not just the full
            // area, and the editor's viewport is empty.
            graphics->m_viewMode = 0;
            graphics->m_gameViewport = KelvoGFX::Viewport{0, 0, graphics->m_width, graphics->m_height};
            graphics->m_editorViewport = KelvoGFX::Viewport{0, 0, 0, 0};
        }
        // Has to follow the branches above, since it hands the camera the viewport they have just
        // chosen. In play without the split that is the empty one.
        if (KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetCamera()) camera->SetViewport(graphics->m_editorViewport);
    }
    // Recorded even without a graphics system, so the flag always follows the menu item.
    m_omniView = on ? 1 : 0;
}

// Runs each view handler with its check state, in order, and ticks the
// menu's items to match.
void GameMainFrame::ApplyViewModes(const std::vector<std::pair<ViewHandler, bool>>& steps) {
    for (const auto& [handler, on] : steps) {
        // The handler is called directly, not sent through the event system, so its Skip has no
        // further effect.
        wxCommandEvent check = CheckEvent(on);
        (this->*handler.first)(check);
        // Check sets the tick without raising a menu event, so the handler is not run a second
        // time.
        handler.second->Check(on);
    }
}

void GameMainFrame::OnPresetCinematic(wxCommandEvent& event) {
    event.Skip();
    // Play is left before the steps run, because OnShowOmniView chooses its viewports by the state
    // of the "Enter Game" button.
    if (m_enterEditorButton->IsEnabled()) {
        wxCommandEvent enter(wxEVT_BUTTON);
        OnEnterEditor(enter);
    }
    // Each preset and the reset set the same six views, so the result doesn't depend on what was
    // ticked before. Views outside the six, such as the raycast lines and the frame rate, keep
    // their state.
    ApplyViewModes({{{&GameMainFrame::OnShowShipPreview, m_showShipPreviewItem}, true},
                    {{&GameMainFrame::OnShowHighlighting, m_showHighlightingItem}, false},
                    {{&GameMainFrame::OnShowOmniView, m_showOmniViewItem}, false},
                    {{&GameMainFrame::OnShowHud, m_showHudItem}, false},
                    {{&GameMainFrame::OnShowShip, m_showShipItem}, false},
                    {{&GameMainFrame::OnShowCheckpoints, m_showCheckpointsItem}, false}});
}

void GameMainFrame::OnPresetDualScreen(wxCommandEvent& event) {
    event.Skip();
    if (m_enterEditorButton->IsEnabled()) {
        wxCommandEvent enter(wxEVT_BUTTON);
        OnEnterEditor(enter);
    }
    // The split comes after OnEnterEditor, so its viewports replace any that the change of mode
    // has set.
    ApplyViewModes({{{&GameMainFrame::OnShowOmniView, m_showOmniViewItem}, true},
                    {{&GameMainFrame::OnShowHighlighting, m_showHighlightingItem}, true},
                    {{&GameMainFrame::OnShowCheckpoints, m_showCheckpointsItem}, true},
                    {{&GameMainFrame::OnShowHud, m_showHudItem}, false},
                    {{&GameMainFrame::OnShowShip, m_showShipItem}, false},
                    {{&GameMainFrame::OnShowShipPreview, m_showShipPreviewItem}, false}});
}

// Unlike the presets this doesn't leave play: switching the omni view off there gives the game the
// whole window again. The graphics mode is kept too.
void GameMainFrame::OnResetViewModes(wxCommandEvent& event) {
    event.Skip();
    ApplyViewModes({{{&GameMainFrame::OnShowHighlighting, m_showHighlightingItem}, true},
                    {{&GameMainFrame::OnShowHud, m_showHudItem}, true},
                    {{&GameMainFrame::OnShowShip, m_showShipItem}, true},
                    {{&GameMainFrame::OnShowCheckpoints, m_showCheckpointsItem}, true},
                    {{&GameMainFrame::OnShowShipPreview, m_showShipPreviewItem}, false},
                    {{&GameMainFrame::OnShowOmniView, m_showOmniViewItem}, false}});
}

}  // namespace KEDT
