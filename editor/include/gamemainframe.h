#pragma once
// The editor's main window and the engine object that ticks with it: it owns
// the editor camera, the gizmos, the command queue, the archetype dialog and
// the pop-up window, runs the engine from its idle events through the frame
// ticker, keeps the title in step with the level and its unsaved changes,
// and shuts the editor's engine links down when it closes.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/weakref.h>

#include "canvascontext.h"
#include "commandqueue.h"
#include "commandtargets.h"
#include "creatorlist.h"
#include "editorcamera.h"
#include "editorsplashscreen.h"
#include "framecapture.h"
#include "frameticker.h"
#include "gizmohost.h"
#include "gizmomaster.h"
#include "mainframebase.h"
#include "propertybinding.h"
#include "propertyserializer.h"
#include "vector3.h"
#include "versioncheck.h"
#include "windowswitch.h"

#include "engine/referenceobject.h"

class wxPropertyGridManager;
class wxPropertyGridEvent;
class wxPropertyGridPage;

namespace KENG {
class Entity;
class Game;
}

namespace KEDT {

class GameObjectEditor;
class PopUpWindow;

class GameMainFrame : public MainFrameBase,
                      public KENG::ReferenceObject,
                      public SelectionTarget,
                      public GizmoHost,
                      public PropertyEditTarget,
                      private TickTarget {
public:
    // The frame, made on first use.
    static GameMainFrame* Instance();
    // The frame when it exists, null otherwise (never makes it).
    static GameMainFrame* Existing();

    // Without a close (the window destroyed directly) it first asks about
    // unsaved changes (Yes or No) and shuts down; then clears the singleton.
    ~GameMainFrame() override;

    // Before the engine is set up: the viewport's handle to the engine, the
    // splash screen, the frame realised hidden, the panes, the child windows'
    // engine objects, the grid settings.
    void Initialize() override;
    // After the engine is set up: injector, camera, title and level signals,
    // focus, previews, gizmos, undo buttons, converter, device, child
    // windows, then the ticker.
    void BindToEngine();
    // Before the engine's frame: the tree's late-tagged lines, gizmos, camera,
    // input, viewport (with the inspector's refresh), grid.
    void Update(float dt) override;
    // After the engine's frame: the tree's late-tagged lines, the first
    // level's arrival (splash closed, frame shown), the bell, camera, pop-up,
    // version message.
    void PostUpdate(float dt) override;
    using wxWindow::Update;

    // The inspector's and the creator list's refresh, then the editor
    // camera's viewport: the omni-view's part or the whole window.
    void SyncViewport();
    // The editor camera's graphics camera.
    KUTL::KelvoPointer<KelvoGFX::iCamera> GetCamera() const override;
    // One "*" after the title, at the first change only.
    void MarkDirty() override;
    // "Vey Reactor - <level>", once saved.
    void ClearDirty();
    // The level the game is about to load, in the title (with "*" while
    // changes are unsaved).
    void UpdateTitleFromLevel();
    // A modal notice; the ticker stops while it shows.
    void ShowInfoBox(const wxString& message, const wxString& caption);
    // The engine's entity "SpawnerEntity", empty when there is none.
    KUTL::KelvoPointer<KENG::Entity> FindSpawnerEntity() const;
    // Makes the spawner at the origin (never saved, the red check-point
    // gizmo scaled 30, a sphere body) and returns it; empty when one exists.
    KUTL::KelvoPointer<KENG::Entity> CreateSpawnerEntity();
    // Camera, level signals, version thread, tree, previews, preview camera,
    // undo buttons, converter.
    void Shutdown();

    // The particle preview camera of the "Particles" page.
    void CacheGraphicsDevice();
    void ToggleParticlePreviewCamera();
    void ReleasePreviewCamera();
    // Closes the converter's handle when it has ended.
    void ReleaseFinishedConverter();

    FrameTicker& GetTicker() { return m_ticker; }
    CommandQueue& GetCommandQueue() override { return m_commandQueue; }
    bool IsDirty() const { return m_dirty != 0; }
    bool IsHighlighting() const { return m_highlighting != 0; }
    bool InOmniView() const { return m_omniView != 0; }
    bool InTimeWarp() const { return m_timeWarp != 0; }
    EditorCamera& GetEditorCamera() { return m_camera; }
    GizmoMaster& GetGizmoMaster() { return m_gizmoMaster; }
    // The entity's first line of the tree selected (others stay selected) and
    // scrolled into view.
    void SelectEntityInTree(const KUTL::KelvoPointer<KENG::Entity>& entity);
    // The selection (the commands' target) and the inspector's page.
    void SetSelection(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) override;
    const std::vector<KUTL::KelvoPointer<KENG::Entity>>& GetSelection() const { return m_selectedEntities; }
    wxTreeCtrl* GetEntityTree() const { return m_entityTree; }
    // The inspector's page emptied (its bindings stay until the next
    // entity is shown).
    void ClearInspector() override;
    // The page rebuilt for the entity (the Editor system told of it first);
    // an empty pointer leaves it empty.
    void InspectEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) override;
    // The row of that full name on the inspector's page, or null.
    wxPGProperty* FindInspectorProperty(const wxString& name) override;
    // An edit's command onto the command queue.
    void PushEdit(IEditorCommand* command) override;
    // Every bound row that is not being edited shown again from its member;
    // the page rebuilt first when the entity's layout changed, emptied when
    // the entity is gone.
    void RefreshInspector();
    // The inspector's grid and its page "Main Page".
    wxPropertyGridManager* GetPropertyGrid() const { return m_propertyGrid; }
    wxPropertyGridPage* GetInspectorPage() const;
    // The entity under the mouse (its body on the picking layer, physics
    // running), and the world point under a viewport pixel: a body's point,
    // else the ground plane's.
    KUTL::KelvoPointer<KENG::Entity> PickEntityUnderMouse() const;
    bool PickWorldPoint(int x, int y, KMAT::Vector3* point) const;
    // A saved copy of each selected entity, the copies then selected (one
    // step); the level is marked changed when there is a copy.
    void DuplicateSelection();
    // The selected "serialize" entities as level text on the clipboard.
    void CopySelectionToClipboard();
    // The "Create" page's model spawners' callback: the selected creator's
    // model entity at the position, empty when nothing is selected or the
    // name asked for is taken.
    KUTL::KelvoPointer<KENG::Entity> CreateEntityFromPreview(const KMAT::Vector3& position);
    // The world point under the editor viewport's centre; false when none.
    bool GetViewportCentrePoint(KMAT::Vector3* point) const;
    float GetGridSize() const { return m_gridSize; }
    bool InParticleMode() const { return m_particleMode != 0; }
    // The particle preview camera, empty while there is none.
    static KUTL::KelvoPointer<KelvoGFX::iCamera> GetPreviewCamera();
    EditorSplashScreen* GetSplash() const { return m_splash.get(); }
    PopUpWindow* GetPopUp() const { return m_popUp; }
    GameObjectEditor* GetArchetypeEditor() const { return m_archetypeEditor; }
    wxAuiNotebook* GetEditorNotebook() const { return m_editorNotebook; }
    // The engine's window over the viewport canvas.
    HWND GetViewportHandle() const { return m_canvasContext ? m_canvasContext->Handle() : nullptr; }

protected:
    // With unsaved changes asks first: Yes saves (and keeps the editor open
    // when nothing was written), No discards them, Cancel keeps the editor.
    void OnClose(wxCloseEvent& event) override;
    void OnIconize(wxIconizeEvent& event) override;
    void OnNotebookPageChanged(wxAuiNotebookEvent& event) override;
    // The newest command undone or redone; the level is marked dirty when
    // the command changes it.
    void OnUndo(wxCommandEvent& event) override;
    void OnRedo(wxCommandEvent& event) override;
    // A level chosen from the game's level list becomes the pending one
    // (unsaved changes offered for saving first; a save that writes nothing
    // stops the open); Exit asks the frame to close.
    void OnOpenMap(wxCommandEvent& event) override;
    void OnOpen(wxCommandEvent& event) override;
    void OnExit(wxCommandEvent& event) override;
    // The selection turned 15 degrees about one axis, as one undo step (also
    // for an empty selection, which marks nothing changed).
    void OnRotateX(wxCommandEvent& event) override;
    void OnRotateY(wxCommandEvent& event) override;
    void OnRotateZ(wxCommandEvent& event) override;
    // Screenshots onto the clipboard: the whole screen, or the next frame the
    // viewport presents (put there at the tick after it is drawn).
    void OnCaptureWindow(wxCommandEvent& event) override;
    void OnCaptureGame(wxCommandEvent& event) override;
    // A fresh archetype in the archetype dialog, shown modally (unless it
    // is already); the archetype is destroyed when the dialog ends.
    void OnOpenArchetypeEditor(wxCommandEvent& event) override;
    // The level saved (the first save of "Empty" asks for a name) and, once
    // written, marked saved.
    void OnSaveMap(wxCommandEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    // A copy under a name asked for; the level edited keeps its name and
    // gets no history copy.
    void OnSaveAs(wxCommandEvent& event) override;
    // Play mode (the game's cameras, the world running, the creation
    // controls off; a spawner entity respawns player 0 unless a caller
    // skipped the event) and edit mode (the editor camera from the player's
    // view, the world paused); the time warp's speed from its list.
    void OnEnterGame(wxCommandEvent& event) override;
    void OnEnterEditor(wxCommandEvent& event) override;
    void OnTimeWarp(wxCommandEvent& event) override;
    void OnTimeWarpSelected(wxCommandEvent& event) override;
    void OnTimeWarpEnter(wxCommandEvent& event) override;
    // The "View Modes" and "Graphics Modes" menus.
    void OnGraphicsModeDefault(wxCommandEvent& event) override;
    void OnGraphicsModeDepth(wxCommandEvent& event) override;
    void OnGraphicsModeNormals(wxCommandEvent& event) override;
    void OnGraphicsModeColor(wxCommandEvent& event) override;
    void OnGraphicsModeLight(wxCommandEvent& event) override;
    void OnGraphicsModeBlur(wxCommandEvent& event) override;
    void OnGraphicsModeWireFrame(wxCommandEvent& event) override;
    void OnPresetCinematic(wxCommandEvent& event) override;
    void OnPresetDualScreen(wxCommandEvent& event) override;
    void OnResetViewModes(wxCommandEvent& event) override;
    void OnShowShipPreview(wxCommandEvent& event) override;
    void OnShowHud(wxCommandEvent& event) override;
    void OnShowShip(wxCommandEvent& event) override;
    void OnShowOmniView(wxCommandEvent& event) override;
    void OnShowHighlighting(wxCommandEvent& event) override;
    void OnShowCheckpoints(wxCommandEvent& event) override;
    void OnShowRaycastLines(wxCommandEvent& event) override;
    void OnShowFps(wxCommandEvent& event) override;
    // The tree's selected lines become the selection (one undo step).
    void OnTreeSelectionChanged(wxTreeEvent& event) override;
    // Player 0 respawned at the point under the mouse, then play mode; the
    // spawner entity moved there (made when there is none).
    void OnSpawnHere(wxCommandEvent& event) override;
    void OnSetSpawner(wxCommandEvent& event) override;
    void OnSetSpawnerAndSpawn(wxCommandEvent& event) override;
    // The "Create" page: the selected creator run at the viewport's centre,
    // the name field switched, the list filtered by the search text.
    void OnCreate(wxCommandEvent& event) override;
    void OnPreviewActivated(wxListEvent& event) override;
    void OnSetNameChecked(wxCommandEvent& event) override;
    void OnPreviewSearchText(wxCommandEvent& event) override;
    void OnPreviewSearchCancel(wxCommandEvent& event) override;
    // The selection removed (no undo step) or duplicated.
    void OnDeleteSelected(wxCommandEvent& event) override;
    void OnCloneSelected(wxCommandEvent& event) override;
    // 'F' on the tree focuses the viewport; the tree and the viewport keep
    // their keys (the viewport lets Tab through). The viewport's focus is the
    // Input system's editor override; its wheel dollies the camera, and a
    // short right click opens the context menu at the cursor.
    void OnTreeKeyDown(wxKeyEvent& event) override;
    void OnViewportKeyDown(wxKeyEvent& event) override;
    void OnViewportSetFocus(wxFocusEvent& event) override;
    void OnViewportKillFocus(wxFocusEvent& event) override;
    void OnViewportMouseWheel(wxMouseEvent& event) override;
    void OnViewportRightDown(wxMouseEvent& event) override;
    void OnViewportRightUp(wxMouseEvent& event) override;
    // The grid and snapping controls: the settings read again.
    void OnGridSizeSelected(wxCommandEvent& event) override;
    void OnDrawGrid(wxCommandEvent& event) override;
    void OnTranslateSnapping(wxCommandEvent& event) override;
    void OnRotDegSelected(wxCommandEvent& event) override;
    void OnRotDegEnter(wxCommandEvent& event) override;
    void OnRotateSnapping(wxCommandEvent& event) override;

private:
    GameMainFrame();

    void TickFrame(float dt) override { Update(dt); }
    void TickEngine(float dt) override;
    void TickFramePost(float dt) override { PostUpdate(dt); }
    void ShowTickRate(const wxString& text) override;

    using ViewHandler = std::pair<void (GameMainFrame::*)(wxCommandEvent&), wxMenuItem*>;
    void TakeOverPlayerCamera();
    // The engine's game, null without an engine.
    static KENG::Game* CurrentGame();
    void RotateSelection(const KMAT::Vector3& axisAngle);
    // A copy of source's whole area put on the clipboard (dropped when the
    // clipboard cannot be opened).
    void CaptureToClipboard(wxDC& source);
    // The viewport's frame put on the clipboard once it has been read.
    void PutCapturedFrameOnClipboard();
    bool PickPointUnderMouse(KMAT::Vector3* point) const;
    void SetEffectsPlaying(bool playing);
    void SetGraphicsMode(int mode);
    void ApplyViewModes(const std::vector<std::pair<ViewHandler, bool>>& steps);

    void OnLevelLoaded() { m_levelReady = 1; }
    void OnLevelLoadedBeep() { m_beepPending = 1; }

    // Inspector (property grid), entity tree, previews, grid, version
    // check, level saving, input and undo buttons: what this frame calls of
    // them, each in the file of its own.
    void CreateInspector();
    // The edited row's handler, the level marked dirty; never vetoed.
    void OnPropertyGridChanging(wxPropertyGridEvent& event);
    void InitEntityTree();
    void ConnectEntityTree();
    void ShutdownEntityTree();
    void OnEntityCreated(KUTL::KelvoPointer<KENG::Entity> entity);
    // Lines of entities listed since the last call that have been tagged
    // "noPropGrid" since their creation taken out; run every tick.
    void UnlistTaggedEntities();
    void OnEntityRemoved(KUTL::KelvoPointer<KENG::Entity> entity);
    void BuildPreviewList();
    void RefreshCreatorList();
    void FilterCreatorList();
    void DeletePreviewImages();
    // The text of the first selected creator, empty when none is.
    std::string SelectedCreator() const;
    void ReadGridSettings();
    void DrawGrid();
    void StartVersionCheck();
    void StopVersionCheck();
    // Posts the check's message, when it has handed one over, as a warning
    // on the Editor system's queue.
    void PostVersionMessage();
    // Writes the level with its history copy, reported on the pop-up; the
    // level "Empty" is saved under a name asked for first, which the title
    // then shows. False when nothing was written (refused, failed or
    // cancelled).
    bool SaveLevel();
    // A level name asked for until an acceptable one is given; nothing when
    // cancelled.
    std::optional<std::string> AskLevelName();
    void UpdateEditorInput();
    void ClickSelect(const KUTL::KelvoPointer<KENG::Entity>& picked, bool shift, bool ctrl);
    // The selection read from the tree's lines as one step; the tree's lines
    // set without its events; both, so each change is one step.
    void RebuildSelectionFromTree();
    void SelectInTreeQuietly(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities);
    void SelectOnlyInTree(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities);
    // The editor camera's pick ray through a viewport pixel.
    bool PickRay(int x, int y, KMAT::Vector3* origin, KMAT::Vector3* direction) const;
    void BindUndoRedoButtons();
    void UnbindUndoRedoButtons();

    FrameTicker m_ticker;
    EditorCamera m_camera;
    GizmoMaster m_gizmoMaster{this};
    CommandQueue m_commandQueue;
    FrameCapture m_frameCapture;
    // The undo and redo buttons follow the queue's counts while bound.
    WindowSwitch m_undoSwitch{m_undoButton};
    WindowSwitch m_redoSwitch{m_redoButton};
    UndoRedoButtons m_undoRedoButtons{m_undoSwitch, m_redoSwitch};
    std::vector<KUTL::KelvoPointer<KENG::Entity>> m_selectedEntities;
    wxPropertyGridManager* m_propertyGrid = nullptr;
    PropertyBindingList m_bindings;
    // The entity the page shows and the layout it was built from.
    KUTL::KelvoPointer<KENG::Entity> m_inspectedEntity;
    InspectorLayout m_inspectorLayout;
    // Listed by the created signal since the last tick, before their tags.
    std::vector<KUTL::KelvoPointer<KENG::Entity>> m_newlyListed;
    GameObjectEditor* m_archetypeEditor = nullptr;
    PopUpWindow* m_popUp = nullptr;
    uint8_t m_dirty = 0;
    std::string m_levelName;
    std::string m_levelDirectory = "..\\..\\Resources\\Levels\\";
    uint8_t m_particleMode = 0;
    uint8_t m_timeWarp = 0;
    // Closes itself on a click or a key: only closed here while it lives.
    wxWeakRef<EditorSplashScreen> m_splash;
    uint8_t m_levelReady = 0;
    uint8_t m_beepPending = 0;
    uint8_t m_closed = 0;
    uint8_t m_omniView = 0;
    uint8_t m_highlighting = 1;
    uint8_t m_drawGrid = 0;
    float m_gridSize = 0.0f;
    int m_gridDepth = 0;

    // The engine's window over the canvas, and the non-owning pointer the
    // frame's subscriptions are made from (one block, so they can be
    // removed by comparison).
    std::unique_ptr<CanvasContext> m_canvasContext;
    std::unique_ptr<VersionCheck> m_versionCheck;
    KUTL::KelvoPointer<GameMainFrame> m_subscriber;
    bool m_beepSubscribed = false;
    bool m_treeConnected = false;
    bool m_treeGuard = false;
    // Parallel to the list control's pictures.
    std::vector<std::string> m_previewNames;
    std::vector<CreatorItem> m_creatorItems;
    // Wheel rotation short of a whole notch.
    int m_wheelRotation = 0;
};

}  // namespace KEDT
