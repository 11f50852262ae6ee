/*
 * Builds the editor's main window, ties it to the engine, does the per-tick work and takes
 * everything down again. Initialize realises the window and can run before there is an engine;
 * BindToEngine needs one, connects the level signals and starts the ticker last. Update moves the
 * gizmo and camera and then sets the viewport, while PostUpdate shows the window once a level is
 * ready and hands on pending results. m_dirty drives the title's asterisk and the save questions,
 * and m_closed keeps the destructor from repeating the teardown that OnClose has done.
 */
#include "gamemainframe.h"

#include <cstdio>

#include <wx/evtloop.h>
#include <wx/icon.h>
#include <wx/log.h>

#include "delegate.h"

#include "converterprocess.h"
#include "gameobjecteditor.h"
#include "popupwindow.h"
#include "prompter.h"
#include "viewportcanvas.h"
#include "win32/nativepath.h"
#include "window/x11input.h"

#include "engine/engine.h"
#include "engine/game.h"
#include "systems/graphics.h"

namespace KEDT {

namespace {

GameMainFrame* g_frame = nullptr;

const wxString kUnsavedCaption = "Unsaved Changes Detected!";
const wxString kUnsavedText = "There are unsaved changes to this level. Do you want to save?";

}  // namespace

// g_frame is set after the constructor has returned, so code running inside the constructor still
// gets null from Existing. The destructor clears it, and a later call here would build a new
// frame.
GameMainFrame* GameMainFrame::Instance() {
    if (!g_frame) g_frame = new GameMainFrame();
    return g_frame;
}

GameMainFrame* GameMainFrame::Existing() { return g_frame; }

GameMainFrame::GameMainFrame()
    : MainFrameBase("Vey Reactor", wxSize(1250, 600)),
      m_ticker(*this, *this),
      m_subscriber(this, false) {
    m_archetypeEditor = new GameObjectEditor(this);
    m_popUp = new PopUpWindow(this);
}

GameMainFrame::~GameMainFrame() {
    // A frame destroyed without passing through OnClose gets its save question and teardown here.
    // Cancel is not offered, since destruction can't be stopped.
    if (!m_closed) {
        // A modal question needs a running event loop.
        if (m_dirty && wxEventLoopBase::GetActive() &&
            GetPrompter().Ask(this, kUnsavedText, kUnsavedCaption, false) == Answer::Yes)
            SaveLevel();
        Shutdown();
    }
    m_ticker.SetRunning(false);
    Platform::StopX11Input();
    if (g_frame == this) g_frame = nullptr;
}

void GameMainFrame::Initialize() {
    // The engine's keys and cursor come from the X server while it draws on
    // the canvas.
    Platform::StartX11Input();
    m_canvasContext = std::make_unique<CanvasContext>(*m_viewportPanel);
    if (KENG::Engine* engine = KENG::g_engine) engine->m_windowHandle = m_canvasContext->Handle();
    {
        wxLogNull quiet;
        m_splash = new EditorSplashScreen(this);
        // Showing and hiding once realises the native window, and at zero opacity it doesn't flash
        // up. The lasting Show comes in PostUpdate.
        SetTransparent(0);
        Show();
        Hide();
        SetTransparent(255);
    }
    CreateInspector();
    InitEntityTree();
    m_previewList->Hide();
    static_cast<KENG::EngineObject*>(m_archetypeEditor)->Initialize();
    static_cast<KENG::EngineObject*>(m_popUp)->Initialize();
    ReadGridSettings();
}

void GameMainFrame::BindToEngine() {
    KENG::Engine* engine = KENG::g_engine;
    if (!engine) return;
    engine->Inject(m_self);
    ConnectEntityTree();
    m_camera.Setup();
    UpdateTitleFromLevel();
    if (KUTL::KelvoPointer<KENG::Game> game = engine->GetGame()) {
        // The last argument marks a one-shot connection: the title update stays for later loads,
        // OnLevelLoaded goes after its first call.
        game->m_levelLoadingSignal.Connect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::UpdateTitleFromLevel), 0,
                                           false);
        game->m_levelLoadedSignal.Connect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnLevelLoaded), 0, true);
        if (engine->m_launchOptions.startBeep) {
            game->m_levelLoadedSignal.Connect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnLevelLoadedBeep), 0,
                                              false);
            m_beepSubscribed = true;
        }
    }
    m_viewportPanel->SetFocus();
    BuildPreviewList();
    m_gizmoMaster.Initialize();
    m_commandQueue.Initialize();
    BindUndoRedoButtons();
    TakeConverterProcess(static_cast<uint64_t>(engine->m_launchOptions.converterProcess));
    CacheGraphicsDevice();
    engine->Inject(m_archetypeEditor->m_self);
    m_popUp->SetUp();
    // Started last, because a tick uses the camera, gizmo and lists set up above.
    m_ticker.SetRunning(true);
}

void GameMainFrame::Update(float dt) {
    UnlistTaggedEntities();
    m_gizmoMaster.UpdateWithSelection(dt, m_selectedEntities);
    m_camera.Update(dt);
    UpdateEditorInput();
    SyncViewport();
    DrawGrid();
}

void GameMainFrame::SyncViewport() {
    RefreshInspector();
    RefreshCreatorList();
    KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>();
    KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetCamera();
    if (!graphics || !camera) return;
    // Set again on each call, so a changed graphics size or editor viewport reaches the camera
    // without a resize handler.
    if (m_omniView)
        camera->SetViewport(graphics->m_editorViewport);
    else
        camera->SetViewport(KelvoGFX::Viewport{0, 0, graphics->m_width, graphics->m_height});
}

void GameMainFrame::PostUpdate(float dt) {
    UnlistTaggedEntities();
    if (m_levelReady) {
        if (m_splash) m_splash->Close();
        // The map event of the hidden realisation comes after its hide and
        // marks the frame shown while the X server has it unmapped: hidden
        // for the toolkit first, so the show maps it.
        Hide();
        Show();
        m_splash = nullptr;
        // Cleared so that the window is shown once per ready level and not on each tick; the
        // splash pointer is dropped for the same reason.
        m_levelReady = 0;
        StartVersionCheck();
    }
    if (m_beepPending == 1) {
        m_beepPending = 0;
        std::fputc('\a', stdout);
        // The bell character has no newline, so a buffered stdout would hold it back without the
        // flush.
        std::fflush(stdout);
    }
    m_camera.PostUpdate(dt);
    static_cast<KENG::EngineObject*>(m_popUp)->Update(dt);
    PostVersionMessage();
    PutCapturedFrameOnClipboard();
}

void GameMainFrame::TickEngine(float dt) {
    if (KENG::g_engine) KENG::g_engine->Update(dt);
}

void GameMainFrame::ShowTickRate(const wxString& text) { SetStatusText(text, 1); }

KUTL::KelvoPointer<KelvoGFX::iCamera> GameMainFrame::GetCamera() const { return m_camera.GetCamera(); }

void GameMainFrame::MarkDirty() {
    // Stops a second change from adding another asterisk to the title.
    if (m_dirty) return;
    m_dirty = 1;
    SetTitle(GetTitle() + "*");
}

void GameMainFrame::ClearDirty() {
    if (!m_dirty) return;
    m_dirty = 0;
    SetTitle("Vey Reactor - " + wxString::FromUTF8(m_levelName));
}

KENG::Game* GameMainFrame::CurrentGame() {
    KENG::Engine* engine = KENG::g_engine;
    return engine ? engine->GetGame().Get() : nullptr;
}

void GameMainFrame::UpdateTitleFromLevel() {
    // Without a game the last known name stays in the title.
    if (KENG::Game* game = CurrentGame()) m_levelName = game->m_pendingLevel;
    SetTitle("Vey Reactor - " + wxString::FromUTF8(m_levelName) + (m_dirty ? "*" : ""));
}

void GameMainFrame::ShowInfoBox(const wxString& message, const wxString& caption) {
    // The ticker rests while the modal box is open and is started again once it has been answered.
    m_ticker.SetRunning(false);
    GetPrompter().Inform(this, message, caption);
    m_ticker.SetRunning(true);
}

// Cancel vetoes the close before anything is torn down. A failed save vetoes it too, but a close
// that can't be vetoed goes on regardless.
void GameMainFrame::OnClose(wxCloseEvent& event) {
    if (m_dirty) {
        switch (GetPrompter().Ask(this, kUnsavedText, kUnsavedCaption, true)) {
        case Answer::Cancel:
            event.Veto();
            return;
        case Answer::Yes:
            // Nothing written (a failed save or a cancelled name): the
            // editor stays open with its changes.
            if (!SaveLevel() && event.CanVeto()) {
                event.Veto();
                return;
            }
            break;
        case Answer::No:
            break;
        }
    }
    Shutdown();
    // Tells the destructor that the question and Shutdown are already done.
    m_closed = 1;
    event.Skip();
}

void GameMainFrame::OnIconize(wxIconizeEvent& event) {
    const bool minimised = event.IsIconized();
    m_popUp->SetMinimised(minimised);
    m_popUp->SetTransparent(minimised ? 0 : 255);
    event.Skip();
}

void GameMainFrame::OnNotebookPageChanged(wxAuiNotebookEvent& event) {
    const int page = event.GetSelection();
    // The selection can be -1 for no page, which as a size_t would be a huge index.
    const wxString text = page >= 0 ? m_editorNotebook->GetPageText(static_cast<size_t>(page)) : wxString();
    // Toggles on arriving at "Particles", and on any page change while the mode is on, which
    // covers leaving it.
    if (m_particleMode || text == "Particles") ToggleParticlePreviewCamera();
    event.Skip();
}

void GameMainFrame::Shutdown() {
    m_camera.Teardown();
    if (KENG::Engine* engine = KENG::g_engine) {
        if (KUTL::KelvoPointer<KENG::Game> game = engine->GetGame()) {
            game->m_levelLoadingSignal.Disconnect(
                KUTL::MakeDelegate(m_subscriber, &GameMainFrame::UpdateTitleFromLevel));
            // One-shot, but still there when no level has loaded: its
            // pointer to this frame must not outlive it.
            game->m_levelLoadedSignal.Disconnect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnLevelLoaded));
            if (m_beepSubscribed)
                game->m_levelLoadedSignal.Disconnect(
                    KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnLevelLoadedBeep));
        }
    }
    m_beepSubscribed = false;
    StopVersionCheck();
    ShutdownEntityTree();
    DeletePreviewImages();
    ReleasePreviewCamera();
    UnbindUndoRedoButtons();
    m_frameCapture.Cancel();
    ReleaseFinishedConverter();
    EndConverter();
}

}  // namespace KEDT
