// Play mode and edit mode: the switches between them, the editor camera
// taking over the player's view, and the time warp that lets the world run
// while editing.
#include "gamemainframe.h"

#include <cmath>

#include <wx/combobox.h>
#include <wx/listctrl.h>

#include "device/idevice.h"
#include "kaud/system.h"
#include "parsenumber.h"
#include "viewportcanvas.h"

#include "components/camera.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"
#include "systems/audio.h"
#include "systems/editor.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace KEDT {

namespace {

// The audio project's sound-effect category, by its exact name: a project
// without it answers an error, which the switches ignore.
const char kEffectsCategory[] = "Effects";
// "1.0" in the sorted time-warp list.
constexpr int kNormalSpeedEntry = 9;

}  // namespace

void GameMainFrame::SetEffectsPlaying(bool playing) {
    // Does nothing when there is no audio system.
    if (KAUD::System* audio = KENG::Audio::SystemOf(*this)) audio->SetCategoryPlaying(kEffectsCategory, playing);
}

// Switches the buttons, camera, viewports and sound to play mode and unpauses the engine at the
// end. When a spawner entity exists, player 0 is respawned at its place, unless the caller has
// already chosen one.
void GameMainFrame::OnEnterGame(wxCommandEvent& event) {
    // The skipped flag doubles as a message from OnSpawnHere, which skips the event before calling
    // here; the spawner must then not overwrite the picked point. It has to be read before this
    // method's own Skip, which is why that comes last.
    const bool skippedByCaller = event.GetSkipped();
    m_enterGameButton->Disable();
    m_enterEditorButton->Enable();
    m_timeWarpButton->Disable();
    // Play mode runs at normal speed, so an active time warp is ended and its scale reset.
    m_timeWarp = 0;
    m_ticker.SetTimeScale(1.0f);
    m_createButton->Disable();
    m_previewList->Disable();
    m_previewList->Hide();
    KENG::Engine* engine = GetEngine();
    KUTL::KelvoPointer<KENG::Game> game = engine ? engine->GetGame() : KUTL::KelvoPointer<KENG::Game>();
    if (KUTL::KelvoPointer<KENG::Entity> spawner = FindSpawnerEntity(); spawner && !skippedByCaller && game) {
        KUTL::KelvoPointer<KENG::Controller> controller = game->GetController(0);
        KUTL::KelvoPointer<KENG::Transform> transform = spawner->GetTransform();
        if (controller && transform) {
            // The old agent is removed and the controller is told where its next one appears.
            controller->KillAgent();
            controller->m_respawnAtSpawnPoint = true;
            controller->m_spawnPosition = transform->GetTranslation();
            controller->m_spawnRotation = transform->GetRotation();
        }
    }
    if (KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>())
        editor->SetSelectedEntity(KUTL::KelvoPointer<KENG::Entity>());
    // In omni view the editor camera and both viewports stay as they are. Otherwise the game gets
    // the full area and the editor a viewport of zero size.
    if (!m_omniView) {
        if (KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetCamera()) camera->SetEnabled(false);
        if (KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>()) {
            graphics->m_viewMode = 0;
            graphics->m_gameViewport = KelvoGFX::Viewport{0, 0, graphics->m_width, graphics->m_height};
            graphics->m_editorViewport = KelvoGFX::Viewport{0, 0, 0, 0};
        }
    }
    SetEffectsPlaying(true);
    m_viewportPanel->SetFocus();
    if (engine) engine->m_paused = false;
    event.Skip();
}

// The counterpart of OnEnterGame: gives the editing controls back, moves the editor camera to the
// player's view, swaps the viewports unless in omni view, silences the effects and pauses the
// engine.
void GameMainFrame::OnEnterEditor(wxCommandEvent& event) {
    event.Skip();
    m_enterGameButton->Enable();
    m_enterEditorButton->Disable();
    m_timeWarpButton->Enable();
    m_createButton->Enable();
    m_previewList->Enable();
    m_previewList->Show();
    // Done before the editor camera is enabled, so that it starts from the player's view.
    TakeOverPlayerCamera();
    if (KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetCamera()) camera->SetEnabled(true);
    if (!m_omniView) {
        if (KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>()) {
            graphics->m_viewMode = 1;
            if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) device->SetMotionBlurEnabled(0);
            graphics->m_gameViewport = KelvoGFX::Viewport{0, 0, 0, 0};
            graphics->m_editorViewport = graphics->m_fullArea;
        }
    }
    SetEffectsPlaying(false);
    m_viewportPanel->SetFocus();
    if (KENG::Engine* engine = GetEngine()) engine->m_paused = true;
}

// The editor camera looks where player 0's camera looked: yaw and pitch from
// its view direction (the camera's rotation applied to +Z), placed at its
// translation. The pitch is atan2(d.z, |d.xy|), which agrees with
// atan(d.z / d.x) looking along +X and stays defined in every direction.
void GameMainFrame::TakeOverPlayerCamera() {
    KENG::Engine* engine = GetEngine();
    KUTL::KelvoPointer<KENG::Game> game = engine ? engine->GetGame() : KUTL::KelvoPointer<KENG::Game>();
    KUTL::KelvoPointer<KENG::Controller> controller = game ? game->GetController(0) : KUTL::KelvoPointer<KENG::Controller>();
    KUTL::KelvoPointer<KENG::Camera> camera = controller ? controller->GetCamera() : KUTL::KelvoPointer<KENG::Camera>();
    KUTL::KelvoPointer<KENG::Transform> transform = camera ? camera->GetTransform() : KUTL::KelvoPointer<KENG::Transform>();
    // A missing engine, game, controller, camera or transform ends up here, and the editor camera
    // keeps its own place.
    if (!transform) return;
    const KMAT::Vector3 d = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 0.0f, 1.0f));
    m_camera.m_yaw = std::atan2(d.y, d.x);
    // Looking along (0, 1, 1) gives a yaw of 90 degrees and a pitch of atan2(1, 1) = 45 degrees,
    // where d.z / d.x would divide by zero.
    m_camera.m_pitch = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    m_camera.m_forward = d;
    m_camera.SetPosition(transform->GetTranslation());
}

// Lets the world run without leaving edit mode: the game and editor buttons aren't touched, so
// UpdateEditorInput still takes the editing keys. Switching it off pauses the engine and silences
// the effects again.
void GameMainFrame::OnTimeWarp(wxCommandEvent& event) {
    event.Skip();
    KENG::Engine* engine = GetEngine();
    if (m_timeWarp) {
        m_timeWarp = 0;
        if (engine) engine->m_paused = true;
        m_timeWarpButton->SetToolTip("Enable Time Warp");
        SetEffectsPlaying(false);
    } else {
        m_timeWarp = 1;
        const float value = ParseNumber(m_timeWarpCombo->GetValue().ToStdString());
        if (value == 0.0f) m_timeWarpCombo->SetSelection(kNormalSpeedEntry);
        m_ticker.SetTimeScale(value);
        if (engine) engine->m_paused = false;
        m_timeWarpButton->SetToolTip("Disable Time Warp");
        SetEffectsPlaying(true);
    }
    // The combo box or button may hold the keyboard; the Input system takes its keys while the
    // viewport has the focus.
    m_viewportPanel->SetFocus();
}

void GameMainFrame::OnTimeWarpSelected(wxCommandEvent& event) {
    event.Skip();
    m_ticker.SetTimeScale(ParseNumber(m_timeWarpCombo->GetValue().ToStdString()));
}

void GameMainFrame::OnTimeWarpEnter(wxCommandEvent& event) {
    event.Skip();
    const float value = ParseNumber(m_timeWarpCombo->GetValue().ToStdString());
    if (value != 0.0f)
        m_ticker.SetTimeScale(value);
    else
        m_timeWarpCombo->SetSelection(kNormalSpeedEntry);
}

// The point under the mouse (the Input system's last one in the viewport).
bool GameMainFrame::PickPointUnderMouse(KMAT::Vector3* point) const {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    // The point may be used just when this returns true; without an Input system nothing is
    // picked.
    return input && PickWorldPoint(input->m_mousePosition.x, input->m_mousePosition.y, point);
}

// Starts play with player 0 at the point under the mouse, facing as its agent did before. When no
// point is found nothing changes and the editor stays in edit mode.
void GameMainFrame::OnSpawnHere(wxCommandEvent& event) {
    event.Skip();
    KENG::Engine* engine = GetEngine();
    KUTL::KelvoPointer<KENG::Game> game = engine ? engine->GetGame() : KUTL::KelvoPointer<KENG::Game>();
    KUTL::KelvoPointer<KENG::Controller> controller = game ? game->GetController(0) : KUTL::KelvoPointer<KENG::Controller>();
    KMAT::Vector3 point;
    if (!PickPointUnderMouse(&point)) return;
    if (controller) {
        KMAT::Quaternion rotation;  // the identity without an agent
        if (KUTL::KelvoPointer<KENG::Entity> agent = controller->GetAgentEntity())
            if (KUTL::KelvoPointer<KENG::Transform> transform = agent->GetTransform()) rotation = transform->GetRotation();
        // The rotation has been read above, while the agent still existed.
        controller->KillAgent();
        controller->m_respawnAtSpawnPoint = true;
        controller->m_spawnPosition = point;
        controller->m_spawnRotation = rotation;
    }
    // The event was skipped at the top, so OnEnterGame keeps this point even when there is a
    // spawner entity.
    OnEnterGame(event);
}

// Moves the spawner entity to the point under the mouse, making one first if the level has none,
// and selects it alone. Its rotation isn't changed.
void GameMainFrame::OnSetSpawner(wxCommandEvent& event) {
    event.Skip();
    KUTL::KelvoPointer<KENG::Entity> spawner = FindSpawnerEntity();
    if (!spawner) spawner = CreateSpawnerEntity();
    KMAT::Vector3 point;
    if (!spawner || !PickPointUnderMouse(&point)) return;
    if (KUTL::KelvoPointer<KENG::Transform> transform = spawner->GetTransform()) transform->SetTranslation(point);
    SelectOnlyInTree({spawner});
}

// Both steps pick their own point under the mouse. The second runs even if the first found no
// place for the spawner.
void GameMainFrame::OnSetSpawnerAndSpawn(wxCommandEvent& event) {
    OnSetSpawner(event);
    OnSpawnHere(event);
}

}  // namespace KEDT
