/*
 * Turns the toolkit's input into overridable calls. The constructor creates the controls and menus
 * first and binds last, because binding needs the control pointers and menu identifiers that
 * building stores. From then on a click, key press or menu choice enters a virtual handler and
 * lands in the derived frame's override; where there is none, the skipped event goes on to the
 * toolkit's own handling. Teardown starts with unbinding, while the controls still exist, then
 * releases the docking manager and the pop-up menu.
 */
#pragma once
// The editor's main window as laid out, without behaviour: every pane, page,
// control, menu and the tool bar, each interactive one bound to a virtual
// handler that only skips the event. The editor's frame derives from it,
// overrides the handlers and reaches the controls through the members.

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/srchctrl.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <array>

namespace KEDT {

// A forward declaration is enough for the pointer member below. Code that calls the canvas, or
// passes it where a wxWindow is expected, needs the full class definition.
class ViewportCanvas;

// The handlers are already bound when a derived constructor's body starts, so a control changed
// there can call an override before the derived object is fully set up. Overrides must cope with
// members that still hold their initial values.
class MainFrameBase : public wxFrame {
public:
    // A hidden top-level frame with no parent; the pane layout is committed,
    // the frame centred and the handlers bound last.
    MainFrameBase(const wxString& title, const wxSize& size);
    // Unbinds the handlers in the order they were bound, then lets the
    // docking manager go and deletes the pop-up menu.
    ~MainFrameBase() override;

    // The viewport's pop-up menu (graphics and view modes).
    wxMenu* GetContextMenu() const { return m_contextMenu; }

protected:
    // Skipping matters here: the toolkit's default close handling destroys the frame. An override
    // that keeps the event must veto the close or destroy the frame itself, or the window stays
    // open.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnIconize(wxIconizeEvent& event) { event.Skip(); }
    // Sent after the page has changed, and also when code calls SetSelection on the notebook, not
    // just on a user's click.
    virtual void OnNotebookPageChanged(wxAuiNotebookEvent& event) { event.Skip(); }
    // Key events do not travel up to parent windows, so this one has to be bound on the tree
    // itself. An override should skip the keys it does not use, or the tree loses its arrow-key
    // navigation.
    virtual void OnTreeKeyDown(wxKeyEvent& event) { event.Skip(); }
    // Selecting an item from code raises this event too. An override that also pushes the level's
    // selection into the tree needs a guard against calling itself again.
    virtual void OnTreeSelectionChanged(wxTreeEvent& event) { event.Skip(); }
    virtual void OnSetNameChecked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreviewSearchCancel(wxCommandEvent& event) { event.Skip(); }
    // Raised by SetValue as well as by typing; ChangeValue sets the text without it.
    virtual void OnPreviewSearchText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCreate(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreviewActivated(wxListEvent& event) { event.Skip(); }
    virtual void OnViewportKeyDown(wxKeyEvent& event) { event.Skip(); }
    // Once the focus is gone, key releases go to another window, so held-key state cannot be
    // relied on past this point. Focus overrides should still skip the event, since the native
    // control needs it.
    virtual void OnViewportKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void OnViewportMouseWheel(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewportRightDown(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewportRightUp(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewportSetFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void OnOpen(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveAs(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExit(wxCommandEvent& event) { event.Skip(); }
    // A separate entry point from OnOpen, as OnSaveMap is from OnSave: overriding one of a pair
    // leaves the other merely skipping.
    virtual void OnOpenMap(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveMap(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCloneSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRotateX(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRotateY(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRotateZ(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEnterGame(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEnterEditor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTimeWarp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTimeWarpSelected(wxCommandEvent& event) { event.Skip(); }
    // A combo box reports Enter only when created with wxTE_PROCESS_ENTER, so this handler and
    // OnRotDegEnter depend on that style. The text may be anything the user typed, unlike a choice
    // from the list.
    virtual void OnTimeWarpEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOpenArchetypeEditor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGridSizeSelected(wxCommandEvent& event) { event.Skip(); }
    // Setting a check box from code raises no event, so code that restores a setting must also
    // apply its effect itself.
    virtual void OnDrawGrid(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTranslateSnapping(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRotDegSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRotDegEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRotateSnapping(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCaptureWindow(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCaptureGame(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSpawnHere(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSetSpawner(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSetSpawnerAndSpawn(wxCommandEvent& event) { event.Skip(); }
    // The seven graphics mode handlers, through OnGraphicsModeWireFrame, correspond in number to
    // the seven slots of MenuIds::graphicsModes.
    virtual void OnGraphicsModeDefault(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGraphicsModeDepth(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGraphicsModeNormals(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGraphicsModeColor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGraphicsModeLight(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGraphicsModeBlur(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGraphicsModeWireFrame(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPresetCinematic(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPresetDualScreen(wxCommandEvent& event) { event.Skip(); }
    virtual void OnResetViewModes(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowShipPreview(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowHud(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowShip(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowOmniView(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowHighlighting(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowCheckpoints(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowRaycastLines(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowFps(wxCommandEvent& event) { event.Skip(); }

    // Pops the context menu up at the press's position.
    void OnFrameContextMenu(wxMouseEvent& event);
    // Puts the splitter's sash in the middle once it has its real size, then
    // unbinds itself.
    void OnSplitterIdle(wxIdleEvent& event);

    // Undoes the 64 handler bindings in the order they were made; the
    // destructor calls it, and a second call does nothing.
    void UnbindHandlers();

    // The window pointers from here on do not own anything: each window is destroyed by its
    // parent, so none may be deleted here. They are null until the build methods have run.
    wxPanel* m_editorPanel = nullptr;
    wxAuiNotebook* m_editorNotebook = nullptr;
    wxPanel* m_propertiesPanel = nullptr;
    wxPanel* m_objectsPanel = nullptr;
    wxSplitterWindow* m_objectsSplitter = nullptr;
    wxPanel* m_treePanel = nullptr;
    wxTreeCtrl* m_entityTree = nullptr;
    wxPanel* m_objectsSidePanel = nullptr;
    wxSearchCtrl* m_objectsSearch = nullptr;
    wxListBox* m_objectsList = nullptr;
    wxStaticText* m_recentLabel = nullptr;
    wxListBox* m_recentList = nullptr;
    wxPanel* m_createPanel = nullptr;
    wxCheckBox* m_setNameCheck = nullptr;
    wxTextCtrl* m_nameText = nullptr;
    wxSearchCtrl* m_previewSearch = nullptr;
    wxButton* m_createButton = nullptr;
    wxListCtrl* m_previewList = nullptr;
    wxPanel* m_particlesPanel = nullptr;
    wxPanel* m_gamePanel = nullptr;
    // Once attached to the frame, the bar belongs to it, and the menus appended to the bar belong
    // to the bar.
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxAuiToolBar* m_toolBar = nullptr;
    wxBitmapButton* m_newMapButton = nullptr;
    wxBitmapButton* m_openMapButton = nullptr;
    wxBitmapButton* m_saveMapButton = nullptr;
    wxBitmapButton* m_undoButton = nullptr;
    wxBitmapButton* m_redoButton = nullptr;
    wxBitmapButton* m_deleteButton = nullptr;
    wxBitmapButton* m_cloneButton = nullptr;
    wxBitmapButton* m_translateButton = nullptr;
    wxBitmapButton* m_rotateButton = nullptr;
    wxBitmapButton* m_rotateXButton = nullptr;
    wxBitmapButton* m_rotateYButton = nullptr;
    wxBitmapButton* m_rotateZButton = nullptr;
    wxBitmapButton* m_scaleButton = nullptr;
    wxBitmapButton* m_enterGameButton = nullptr;
    wxBitmapButton* m_enterEditorButton = nullptr;
    wxBitmapButton* m_timeWarpButton = nullptr;
    wxStaticText* m_timeWarpLabel = nullptr;
    wxComboBox* m_timeWarpCombo = nullptr;
    wxBitmapButton* m_archetypeEditorButton = nullptr;
    wxStaticText* m_gridSizeLabel = nullptr;
    wxChoice* m_gridSizeChoice = nullptr;
    wxStaticText* m_gridDepthLabel = nullptr;
    wxSpinCtrl* m_gridDepthSpin = nullptr;
    wxCheckBox* m_drawGridCheck = nullptr;
    wxCheckBox* m_translateSnapCheck = nullptr;
    wxStaticText* m_rotDegLabel = nullptr;
    wxComboBox* m_rotDegCombo = nullptr;
    wxCheckBox* m_rotateSnapCheck = nullptr;
    wxBitmapButton* m_captureWindowButton = nullptr;
    wxBitmapButton* m_captureGameButton = nullptr;
    wxBitmapButton* m_feedbackPositiveButton = nullptr;
    wxBitmapButton* m_feedbackNeutralButton = nullptr;
    wxBitmapButton* m_feedbackNegativeButton = nullptr;
    // Attached to no menu bar, so no window frees it and the destructor must. A menu appended to
    // another as a submenu is deleted with its parent and must not be deleted again.
    wxMenu* m_contextMenu = nullptr;
    wxMenu* m_spawnMenu = nullptr;
    wxMenu* m_graphicsModesMenu = nullptr;
    wxMenu* m_viewModesMenu = nullptr;
    // These six entries are held by pointer, so they need no slot in MenuIds. A menu item belongs
    // to its menu, and its pointer is dead once that menu is deleted.
    wxMenuItem* m_showShipPreviewItem = nullptr;
    wxMenuItem* m_showHudItem = nullptr;
    wxMenuItem* m_showShipItem = nullptr;
    wxMenuItem* m_showOmniViewItem = nullptr;
    wxMenuItem* m_showHighlightingItem = nullptr;
    wxMenuItem* m_showCheckpointsItem = nullptr;
    ViewportCanvas* m_viewportPanel = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    // Held by value, so it outlives the destructor's body but not the wxFrame part. It hooks into
    // the frame's event handling and must be released before the frame's window goes.
    wxAuiManager m_mgr;

private:
    // The notebook must exist before a page can be given it as parent, so its creation comes ahead
    // of the page contents.
    void BuildEditorPane();
    void BuildObjectsPage();
    void BuildCreatePage();
    void BuildGamePane();
    void BuildMenuBar();
    void BuildToolBar();
    // Has to run before ConnectHandlers, which would otherwise bind the pop-up's handlers to
    // identifiers still at zero.
    void BuildContextMenu();
    // Binds (true) or unbinds (false) the 64 handlers, in one order.
    void ConnectHandlers(bool bind);

    // The toolkit's identifiers of the menu items that are not kept as
    // members, for their bindings.
    struct MenuIds {
        // Zero means not built yet; the real values are known only once the items have been
        // created.
        int open = 0, save = 0, saveAs = 0, exit = 0;
        int spawnHere = 0, setSpawner = 0, setSpawnerAndSpawn = 0;
        // Building and binding must use the same slot order, or a menu entry would switch to
        // another entry's mode.
        std::array<int, 7> graphicsModes{};
        int presetCinematic = 0, presetDualScreen = 0, resetViewModes = 0;
        int showRaycastLines = 0, showFps = 0;
    } m_menuIds;
    // Lets UnbindHandlers return at once when nothing is bound, so a derived destructor may call
    // it early, while its own members still live, and the base destructor can call it again.
    bool m_handlersBound = false;
};

}  // namespace KEDT
