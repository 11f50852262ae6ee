/*
 * Builds the editor's main window: a dockable notebook of tools, the game viewport, menus, a
 * status bar and a toolbar, arranged by an AUI manager. The constructor runs the Build methods,
 * which store the controls and menu identifiers in members, and then calls ConnectHandlers, which
 * binds the events through one long table. The destructor unbinds them through the same table
 * before the docking manager is shut down. A new control that needs an event therefore takes a
 * line in its Build method and a row in ConnectHandlers.
 */
#include "mainframebase.h"

#include <wx/sizer.h>

#include "editoricons.h"
#include "viewportcanvas.h"

namespace KEDT {

namespace {

// A vertical box sizer set on the panel, laid out and fitted to it.
wxBoxSizer* PageSizer(wxPanel* page) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Only sets the sizer; the page is laid out later by FitPage, once its contents have been
    // added.
    page->SetSizer(sizer);
    return sizer;
}

// Fit measures what the sizer holds, so this belongs after the last control of a page.
void FitPage(wxPanel* page) {
    page->Layout();
    page->GetSizer()->Fit(page);
}

}  // namespace

MainFrameBase::MainFrameBase(const wxString& title, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE | wxTAB_TRAVERSAL),
      m_mgr(nullptr, wxAUI_MGR_DEFAULT) {
    SetSizeHints(wxSize(800, 600), wxDefaultSize);
    // The manager is constructed without a window and gets this frame here, before the first
    // AddPane.
    m_mgr.SetManagedWindow(this);
    m_mgr.SetFlags(wxAUI_MGR_DEFAULT);

    BuildEditorPane();
    BuildGamePane();
    BuildMenuBar();
    m_statusBar = CreateStatusBar(2, wxSTB_SIZEGRIP, wxID_ANY);
    BuildToolBar();
    BuildContextMenu();
    // Bound outside the table in ConnectHandlers, so UnbindHandlers leaves it in place.
    Bind(wxEVT_RIGHT_DOWN, &MainFrameBase::OnFrameContextMenu, this);

    // Panes added to the manager take their place on screen only with this call, so it follows the
    // last Build method.
    m_mgr.Update();
    Centre(wxBOTH);
    // Comes last, since the table uses the controls and menu identifiers that the Build methods
    // fill in. It also means that values set while building reach no handler in the table.
    ConnectHandlers(true);
}

MainFrameBase::~MainFrameBase() {
    // Done while the child controls still exist; the base window destroys them after this body.
    UnbindHandlers();
    // The manager has to let go of the frame before the frame is destroyed.
    m_mgr.UnInit();
    // The context menu is never attached to a menu bar, so no window owns it and it is deleted by
    // hand. Its submenus are deleted with it.
    delete m_contextMenu;
    m_contextMenu = nullptr;
}

// Docks the tool notebook on the left with four pages. The notebook has to exist before the page
// builders run, because they create their panels as its children.
void MainFrameBase::BuildEditorPane() {
    m_editorPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_mgr.AddPane(m_editorPanel, wxAuiPaneInfo()
                                     .Name("aui_EditorPanel")
                                     .Caption("Editor")
                                     .Left()
                                     .Row(0)
                                     .CloseButton(false)
                                     .PinButton(true)
                                     .Dock()
                                     .Resizable()
                                     .FloatingSize(wxSize(400, 600))
                                     .BestSize(wxSize(300, -1)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_editorNotebook = new wxAuiNotebook(m_editorPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);

    m_propertiesPanel = new wxPanel(m_editorNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    PageSizer(m_propertiesPanel);
    FitPage(m_propertiesPanel);
    m_editorNotebook->AddPage(m_propertiesPanel, "Properties", false);

    // Sets m_objectsPanel, which the next line adds; the Create page works the same way.
    BuildObjectsPage();
    m_editorNotebook->AddPage(m_objectsPanel, "Objects", false);

    BuildCreatePage();
    // The last argument selects this page, so the window opens on it although it is the third one.
    m_editorNotebook->AddPage(m_createPanel, "Create", true);

    m_particlesPanel = new wxPanel(m_editorNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    PageSizer(m_particlesPanel);
    // An empty page still gets a sizer, so that contents can be added to it later.
    FitPage(m_particlesPanel);
    m_editorNotebook->AddPage(m_particlesPanel, "Particles", false);

    sizer->Add(m_editorNotebook, 1, wxEXPAND | wxALL, 0);
    m_editorPanel->SetSizer(sizer);
    m_editorPanel->Layout();
    sizer->Fit(m_editorPanel);
}

// Builds a page split in two: the entity tree on the left, and a search box with two lists on the
// right. Each half is a panel with its own sizer, because a splitter manages exactly two child
// windows.
void MainFrameBase::BuildObjectsPage() {
    m_objectsPanel = new wxPanel(m_editorNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* page = PageSizer(m_objectsPanel);

    m_objectsSplitter = new wxSplitterWindow(m_objectsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D);
    // The splitter has no final size yet, so the sash is placed again at the first idle event.
    m_objectsSplitter->Bind(wxEVT_IDLE, &MainFrameBase::OnSplitterIdle, this);

    m_treePanel = new wxPanel(m_objectsSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* tree = new wxBoxSizer(wxVERTICAL);
    // The root is hidden, so its children look like top-level entries, and several entries can be
    // selected together.
    m_entityTree = new wxTreeCtrl(m_treePanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_MULTIPLE);
    tree->Add(m_entityTree, 1, wxEXPAND | wxALL, 0);
    m_treePanel->SetSizer(tree);
    m_treePanel->Layout();
    tree->Fit(m_treePanel);

    m_objectsSidePanel = new wxPanel(m_objectsSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_objectsSearch = new wxSearchCtrl(m_objectsSidePanel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, 0);
    m_objectsSearch->ShowSearchButton(true);
    // The cancel button is hidden at first; the same is done for the search box on the Create
    // page.
    m_objectsSearch->ShowCancelButton(false);
    side->Add(m_objectsSearch, 0, wxEXPAND | wxALL, 5);
    m_objectsList = new wxListBox(m_objectsSidePanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    side->Add(m_objectsList, 1, wxEXPAND | wxALL, 5);
    m_recentLabel = new wxStaticText(m_objectsSidePanel, wxID_ANY, "Recently Used:", wxDefaultPosition,
                                     wxDefaultSize, 0);
    m_recentLabel->Wrap(-1);
    side->Add(m_recentLabel, 0, wxEXPAND | wxALL, 5);
    m_recentList = new wxListBox(m_objectsSidePanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    side->Add(m_recentList, 1, wxEXPAND | wxALL, 5);
    m_objectsSidePanel->SetSizer(side);
    m_objectsSidePanel->Layout();
    side->Fit(m_objectsSidePanel);

    // A sash position of 0 asks for the middle.
    m_objectsSplitter->SplitVertically(m_treePanel, m_objectsSidePanel, 0);
    page->Add(m_objectsSplitter, 1, wxEXPAND, 5);
    FitPage(m_objectsPanel);
}

// Builds the page for creating entities. The name field, the Create button and the preview list
// start disabled and have to be enabled by other code.
void MainFrameBase::BuildCreatePage() {
    m_createPanel = new wxPanel(m_editorNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* page = PageSizer(m_createPanel);

    auto* name = new wxBoxSizer(wxHORIZONTAL);
    m_setNameCheck = new wxCheckBox(m_createPanel, wxID_ANY, "Set Name", wxDefaultPosition, wxDefaultSize, 0);
    name->Add(m_setNameCheck, 0, wxALL, 5);
    m_nameText = new wxTextCtrl(m_createPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_nameText->Enable(false);
    // The text field has the only nonzero proportion in this row, so it takes the width the check
    // box leaves.
    name->Add(m_nameText, 5, wxALL, 5);
    page->Add(name, 0, wxEXPAND, 0);

    m_previewSearch = new wxSearchCtrl(m_createPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_previewSearch->ShowSearchButton(true);
    m_previewSearch->ShowCancelButton(false);
    page->Add(m_previewSearch, 0, wxEXPAND | wxALL, 5);

    m_createButton = new wxButton(m_createPanel, wxID_ANY, "Create", wxDefaultPosition, wxDefaultSize, 0);
    m_createButton->Enable(false);
    page->Add(m_createButton, 0, wxEXPAND | wxALL, 5);

    auto* previews = new wxBoxSizer(wxVERTICAL);
    // The icon style shows each entry as a picture with its label, not as a row.
    m_previewList = new wxListCtrl(m_createPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON);
    m_previewList->Enable(false);
    previews->Add(m_previewList, 1, wxEXPAND | wxALL, 0);
    // Only the previews have a nonzero proportion on this page, so they take the height left by
    // the rows above.
    page->Add(previews, 1, wxEXPAND, 5);
    FitPage(m_createPanel);
}

// Docks the viewport in the centre, where it takes the space the other panes leave.
void MainFrameBase::BuildGamePane() {
    m_gamePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(800, -1), wxTAB_TRAVERSAL);
    m_gamePanel->SetMinSize(wxSize(800, 600));
    m_mgr.AddPane(m_gamePanel, wxAuiPaneInfo()
                                   .Caption("Racing Game")
                                   .Centre()
                                   .Layer(1)
                                   .MaximizeButton(true)
                                   .PinButton(true)
                                   .Dock()
                                   .Resizable()
                                   .FloatingSize(wxSize(800, 600)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The wants-chars style lets keys such as Tab, Enter and the arrows reach the canvas;
    // otherwise the dialog navigation of the panels could consume them before OnViewportKeyDown
    // runs.
    m_viewportPanel = new ViewportCanvas(m_gamePanel, wxBORDER_SUNKEN | wxTAB_TRAVERSAL | wxWANTS_CHARS);
    // The border of 1 leaves a thin edge of the panel visible around the canvas.
    sizer->Add(m_viewportPanel, 1, wxEXPAND | wxALL, 1);
    m_gamePanel->SetSizer(sizer);
    m_gamePanel->Layout();
}

// The toolkit picks the identifiers, so those of the entries with a handler are kept in m_menuIds
// for ConnectHandlers to bind.
void MainFrameBase::BuildMenuBar() {
    m_menuBar = new wxMenuBar(0);
    m_fileMenu = new wxMenu();
    wxMenuItem* newMap = m_fileMenu->Append(wxID_ANY, "New Map", wxEmptyString, wxITEM_NORMAL);
    m_menuIds.open = m_fileMenu->Append(wxID_ANY, "Open...", wxEmptyString, wxITEM_NORMAL)->GetId();
    m_menuIds.save = m_fileMenu->Append(wxID_ANY, "Save", wxEmptyString, wxITEM_NORMAL)->GetId();
    m_menuIds.saveAs = m_fileMenu->Append(wxID_ANY, "Save As...", wxEmptyString, wxITEM_NORMAL)->GetId();
    m_fileMenu->AppendSeparator();
    m_menuIds.exit = m_fileMenu->Append(wxID_ANY, "Exit", wxEmptyString, wxITEM_NORMAL)->GetId();
    // This entry stays disabled, so it needs no identifier and no handler.
    newMap->Enable(false);
    m_menuBar->Append(m_fileMenu, "File");
    // The frame owns the menu bar and its menus from here on, unlike the context menu.
    SetMenuBar(m_menuBar);
}

// Creates the controls of the toolbar in the order they stand on it, from left to right. The
// lambdas cover the plain cases; a control that needs other settings before it is added is written
// out.
void MainFrameBase::BuildToolBar() {
    m_toolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 28), wxAUI_TB_HORZ_LAYOUT);
    m_toolBar->SetMinSize(wxSize(-1, 28));

    // A picture button with its tooltip, added with an empty label.
    auto button = [this](const char* icon, const wxString& tip) {
        // The control is a child of the toolbar, which AddControl requires, and the returned
        // pointer is stored for ConnectHandlers.
        auto* control = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon(icon), wxDefaultPosition, wxDefaultSize,
                                           wxBU_AUTODRAW);
        control->SetToolTip(tip);
        m_toolBar->AddControl(control, wxEmptyString);
        return control;
    };
    // Its disabled picture is the normal one.
    auto sameWhenDisabled = [](wxBitmapButton* control, const char* icon) {
        // Without a picture of its own, a disabled button would be drawn greyed.
        control->SetBitmapDisabled(EditorIcon(icon));
    };
    auto label = [this](const wxString& text, long style) {
        auto* control = new wxStaticText(m_toolBar, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
        control->Wrap(-1);
        m_toolBar->AddControl(control, wxEmptyString);
        return control;
    };
    auto check = [this](const wxString& text) {
        // Unlike the two lambdas above, this one does not add the control: the caller sets its
        // state and then calls AddControl.
        return new wxCheckBox(m_toolBar, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    };

    m_newMapButton = button("b_new.png", "New Map");
    m_openMapButton = button("b_open.png", "Open Map");
    m_saveMapButton = button("b_save.png", "Save Map");
    m_toolBar->AddSeparator();
    m_undoButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_undo.png"), wxDefaultPosition, wxDefaultSize,
                                      wxBU_AUTODRAW);
    // Undo and redo start disabled, as there is nothing to undo in a new window.
    m_undoButton->Enable(false);
    m_undoButton->SetToolTip("Undo");
    m_toolBar->AddControl(m_undoButton, wxEmptyString);
    m_redoButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_redo.png"), wxDefaultPosition, wxDefaultSize,
                                      wxBU_AUTODRAW);
    m_redoButton->Enable(false);
    m_redoButton->SetToolTip("Redo");
    m_toolBar->AddControl(m_redoButton, wxEmptyString);
    m_deleteButton = button("b_delete.png", "Delete selected entity");
    m_cloneButton = button("b_copy.png", "Clone selected entity");
    m_toolBar->AddSeparator();
    m_translateButton = button("b_trans.png", "Translate");
    m_rotateButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_rotate.png"), wxDefaultPosition,
                                        wxDefaultSize, wxBU_AUTODRAW);
    // This button is disabled and hidden; rotation is offered by the three buttons for single axes
    // that follow.
    m_rotateButton->Enable(false);
    m_rotateButton->Hide();
    m_rotateButton->SetToolTip("Rotate");
    m_toolBar->AddControl(m_rotateButton, wxEmptyString);
    m_rotateXButton = button("b_rotate_x.png", "Rotate 15 degrees about X axis");
    m_rotateYButton = button("b_rotate_y.png", "Rotate 15 degrees about Y axis");
    m_rotateZButton = button("b_rotate_z.png", "Rotate 15 degrees about Z axis");
    m_scaleButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_scale.png"), wxDefaultPosition, wxDefaultSize,
                                       wxBU_AUTODRAW);
    m_scaleButton->Enable(false);
    m_scaleButton->SetToolTip("Scale");
    m_toolBar->AddControl(m_scaleButton, wxEmptyString);
    m_toolBar->AddSeparator();
    m_enterGameButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_play.png"), wxDefaultPosition,
                                           wxDefaultSize, wxBU_AUTODRAW);
    // The game and editor buttons keep their normal look when disabled, so the state is not
    // visible from the picture. At the start Enter Game is disabled and Enter Editor is enabled.
    sameWhenDisabled(m_enterGameButton, "b_play.png");
    m_enterGameButton->Enable(false);
    m_enterGameButton->SetToolTip("Enter Game");
    m_toolBar->AddControl(m_enterGameButton, wxEmptyString);
    m_enterEditorButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_pause.png"), wxDefaultPosition,
                                             wxDefaultSize, wxBU_AUTODRAW);
    sameWhenDisabled(m_enterEditorButton, "b_pause.png");
    m_enterEditorButton->SetToolTip("Enter Editor");
    m_toolBar->AddControl(m_enterEditorButton, wxEmptyString);
    m_toolBar->AddSeparator();
    m_timeWarpButton = new wxBitmapButton(m_toolBar, wxID_ANY, EditorIcon("b_timewarp.png"), wxDefaultPosition,
                                          wxDefaultSize, wxBU_AUTODRAW);
    sameWhenDisabled(m_timeWarpButton, "b_timewarp.png");
    m_timeWarpButton->Enable(false);
    m_timeWarpButton->SetToolTip("Enable Time Warp");
    m_toolBar->AddControl(m_timeWarpButton, wxEmptyString);
    m_timeWarpLabel = label("TimeWarp", 0);
    // The process-enter style is what makes the toolkit send wxEVT_TEXT_ENTER, so a typed factor
    // can be confirmed with Enter as well as chosen from the list.
    m_timeWarpCombo = new wxComboBox(m_toolBar, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                     nullptr, wxCB_SORT | wxTE_PROCESS_ENTER);
    for (const char* factor : {"1.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.1", "1.2",
                               "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "2.0"})
        m_timeWarpCombo->Append(factor);
    // The box sorts its entries as text, so "0.1" to "0.9" take indexes 0 to 8 and "1.0" lands on
    // 9, although it was appended first. Adding a factor below 1.0 shifts this index.
    m_timeWarpCombo->SetSelection(9);
    m_toolBar->AddControl(m_timeWarpCombo, wxEmptyString);
    m_toolBar->AddSeparator();
    m_archetypeEditorButton = button("b_build.png", "Open Archetype Editor");
    m_gridSizeLabel = label("GridSize", 0);
    const wxString gridSizes[] = {"1.5625", "3.125", "6.25", "12.5", "25", "50", "100", "200"};
    // The count of 8 has to match the array above.
    m_gridSizeChoice = new wxChoice(m_toolBar, wxID_ANY, wxDefaultPosition, wxSize(45, -1), 8, gridSizes, 0);
    // This control is not sorted, so index 4 is the fifth entry of the array, "25".
    m_gridSizeChoice->SetSelection(4);
    m_toolBar->AddControl(m_gridSizeChoice, wxEmptyString);
    m_gridDepthLabel = new wxStaticText(m_toolBar, wxID_ANY, "Grid Depth", wxDefaultPosition, wxDefaultSize, 0);
    m_gridDepthLabel->Wrap(-1);
    m_gridDepthLabel->Enable(false);
    // The grid depth label and its spin control are created disabled and hidden; they take part in
    // the toolbar without being shown.
    m_gridDepthLabel->Hide();
    m_toolBar->AddControl(m_gridDepthLabel, wxEmptyString);
    // The range runs from 1 to 10 and starts at 1.
    m_gridDepthSpin = new wxSpinCtrl(m_toolBar, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(47, -1),
                                     wxSP_ARROW_KEYS, 1, 10, 1);
    m_gridDepthSpin->Enable(false);
    m_gridDepthSpin->Hide();
    m_toolBar->AddControl(m_gridDepthSpin, wxEmptyString);
    m_drawGridCheck = check("DrawGrid");
    // Setting the value from code sends no check box event, so this changes only what the control
    // shows; settings kept elsewhere have to agree with it.
    m_drawGridCheck->SetValue(true);
    m_toolBar->AddControl(m_drawGridCheck, wxEmptyString);
    m_translateSnapCheck = check("TS");
    m_translateSnapCheck->SetValue(true);
    m_translateSnapCheck->SetToolTip("Enable Translate Snapping");
    m_toolBar->AddControl(m_translateSnapCheck, wxEmptyString);
    m_rotDegLabel = label(" RotDeg", wxALIGN_RIGHT);
    m_rotDegCombo = new wxComboBox(m_toolBar, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   nullptr, wxCB_SORT | wxTE_PROCESS_ENTER);
    // Sorted as text too. That matches the numeric order only while the steps have two digits: a
    // "5" would land between "45" and "60".
    for (const char* step : {"15", "30", "45", "60", "90"}) m_rotDegCombo->Append(step);
    // Index 0 is "15", the same angle the tooltips of the three axis buttons name.
    m_rotDegCombo->SetSelection(0);
    m_rotDegCombo->Enable(false);
    m_rotDegCombo->SetToolTip("Rotation Degree Increments");
    m_toolBar->AddControl(m_rotDegCombo, wxEmptyString);
    m_rotateSnapCheck = check("RS");
    m_rotateSnapCheck->Enable(false);
    m_rotateSnapCheck->SetToolTip("Enable Rotate Snapping");
    m_toolBar->AddControl(m_rotateSnapCheck, wxEmptyString);
    m_captureWindowButton = button("b_screenshot.png", "Capture entire window");
    m_captureGameButton = button("b_screenshot_selective.png", "Capture game only");
    m_toolBar->AddSeparator();
    m_feedbackPositiveButton = button("b_feedback_positive.png", "Tell us what you like");
    m_feedbackNeutralButton = button("b_feedback_neutral.png", "Tell us what you think");
    m_feedbackNegativeButton = button("b_feedback_negative.png", "Tell us what bothers you");
    // Realize computes the toolbar's layout from its items, so it comes after the last of them and
    // before the pane is added.
    m_toolBar->Realize();

    // Docked at the top without a caption.
    m_mgr.AddPane(m_toolBar, wxAuiPaneInfo()
                                 .Name("toolBar")
                                 .Top()
                                 .CaptionVisible(false)
                                 .PinButton(true)
                                 .Dock()
                                 .Resizable()
                                 .FloatingSize(wxDefaultSize));
}

// Builds the pop-up menu and its three submenus. Plain entries leave just an identifier behind,
// while the check entries of the view modes are kept as items, so their marks can be read and set
// later.
void MainFrameBase::BuildContextMenu() {
    m_contextMenu = new wxMenu();

    m_spawnMenu = new wxMenu();
    // The second text is the help string, which the toolkit shows in the frame's status bar.
    m_menuIds.spawnHere =
        m_spawnMenu->Append(wxID_ANY, "Spawn Here", "Spawn at position without moving the spawn position")->GetId();
    m_menuIds.setSpawner = m_spawnMenu->Append(wxID_ANY, "Set Spawner", "Set spawner to location")->GetId();
    m_menuIds.setSpawnerAndSpawn =
        m_spawnMenu
            ->Append(wxID_ANY, "Set Spawner and Spawn", "Set the spawner postion and then spawn at it's postion")
            ->GetId();
    m_contextMenu->AppendSubMenu(m_spawnMenu, "&Spawn", wxEmptyString);

    m_graphicsModesMenu = new wxMenu();
    // The order matters: position i goes into graphicsModes[i], and ConnectHandlers binds each
    // position to a fixed handler. A new mode has to be added in both places, along with the two
    // counts of 7 here.
    const char* modes[] = {"Default", "Depth", "Normals", "Color", "Light", "Blur", "WireFrame"};
    wxMenuItem* modeItems[7] = {};
    for (size_t i = 0; i < 7; ++i) {
        // Radio items that follow each other form one group, in which checking one clears the
        // others; an entry of another kind between them would split the group.
        modeItems[i] = m_graphicsModesMenu->AppendRadioItem(wxID_ANY, modes[i], wxEmptyString);
        m_menuIds.graphicsModes[i] = modeItems[i]->GetId();
    }
    modeItems[0]->Check(true);
    // The last mode, "WireFrame", cannot be chosen while its entry is disabled, though its handler
    // is bound.
    modeItems[6]->Enable(false);
    m_contextMenu->AppendSubMenu(m_graphicsModesMenu, "Graphics Modes", wxEmptyString);

    m_viewModesMenu = new wxMenu();
    m_menuIds.presetCinematic = m_viewModesMenu->Append(wxID_ANY, "Preset: Cinematic", wxEmptyString)->GetId();
    m_menuIds.presetDualScreen = m_viewModesMenu->Append(wxID_ANY, "Preset: Dual Screen", wxEmptyString)->GetId();
    m_viewModesMenu->AppendSeparator();
    m_menuIds.resetViewModes = m_viewModesMenu->Append(wxID_ANY, "Reset View Modes", wxEmptyString)->GetId();
    m_viewModesMenu->AppendSeparator();
    // Check items start unchecked, and the toolkit flips the mark itself before the handler runs.
    m_showShipPreviewItem = m_viewModesMenu->AppendCheckItem(wxID_ANY, "Show Ship Preview", "Shows what the ship would see");
    m_showHudItem = m_viewModesMenu->AppendCheckItem(wxID_ANY, "Show HUD", "Show the HUD in ship preview mode");
    m_showShipItem = m_viewModesMenu->AppendCheckItem(wxID_ANY, "Show Ship", wxEmptyString);
    m_showOmniViewItem = m_viewModesMenu->AppendCheckItem(
        wxID_ANY, "Show Omni-View", "Overrides the normal display setings with the Omni Verwport");
    m_showHighlightingItem = m_viewModesMenu->AppendCheckItem(wxID_ANY, "Show Highlighting",
                                                              "Highlights when an entity has the mouse over it");
    m_showCheckpointsItem = m_viewModesMenu->AppendCheckItem(wxID_ANY, "Show Checkpoints", wxEmptyString);
    // The only view option that starts checked.
    m_showCheckpointsItem->Check(true);
    m_contextMenu->AppendSubMenu(m_viewModesMenu, "View Modes", wxEmptyString);

    // These two belong to the context menu itself and are kept by identifier, so their state has
    // to be asked of the menu.
    m_menuIds.showRaycastLines =
        m_contextMenu->AppendCheckItem(wxID_ANY, "Show Raycast Lines", "Shows all the raycast lines and their contact normals")
            ->GetId();
    m_menuIds.showFps = m_contextMenu->AppendCheckItem(wxID_ANY, "Show FPS", "Shows the FPS in the status bar")->GetId();
}

// The event comes from the frame itself, so its coordinates are already relative to the window
// that PopupMenu is called on. Mouse events do not travel up from child windows, so a click on a
// panel does not arrive here.
void MainFrameBase::OnFrameContextMenu(wxMouseEvent& event) { PopupMenu(m_contextMenu, event.GetX(), event.GetY()); }

void MainFrameBase::OnSplitterIdle(wxIdleEvent&) {
    // By the first idle event the splitter has its real size, so the middle is computed from that.
    m_objectsSplitter->SetSashPosition(0);
    // Runs just once: without this line the sash would jump back to the middle at each idle event
    // after the user had moved it.
    m_objectsSplitter->Unbind(wxEVT_IDLE, &MainFrameBase::OnSplitterIdle, this);
}

void MainFrameBase::UnbindHandlers() {
    // The flag makes a second call harmless, so the handlers may be unbound before the destructor
    // does it.
    if (!m_handlersBound) return;
    ConnectHandlers(false);
}

namespace {

// One row of the handler table: bound or unbound on its object, for its
// identifier (wxID_ANY for a control's own events).
template <typename Tag, typename Event>
void Wire(bool bind, wxEvtHandler* target, const Tag& type, void (MainFrameBase::*handler)(Event&),
          MainFrameBase* frame, int id = wxID_ANY) {
    // Unbind finds an entry only if the event type, method, frame and identifier all match those
    // given to Bind, so both branches pass the same arguments.
    if (bind)
        target->Bind(type, handler, frame, id);
    else
        target->Unbind(type, handler, frame, id);
}

}  // namespace

// Binds or unbinds the table of events, depending on the argument. A control's own events are
// bound on the control, while menu events arrive at the frame and are told apart by identifier.
// Because the same rows serve both directions, a control must not be replaced or deleted between
// binding and unbinding.
void MainFrameBase::ConnectHandlers(bool bind) {
    const bool b = bind;
    MainFrameBase* f = this;
    Wire(b, this, wxEVT_CLOSE_WINDOW, &MainFrameBase::OnClose, f);
    Wire(b, this, wxEVT_ICONIZE, &MainFrameBase::OnIconize, f);
    Wire(b, m_editorNotebook, wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MainFrameBase::OnNotebookPageChanged, f);
    Wire(b, m_entityTree, wxEVT_KEY_DOWN, &MainFrameBase::OnTreeKeyDown, f);
    Wire(b, m_entityTree, wxEVT_TREE_SEL_CHANGED, &MainFrameBase::OnTreeSelectionChanged, f);
    Wire(b, m_setNameCheck, wxEVT_CHECKBOX, &MainFrameBase::OnSetNameChecked, f);
    // The search box sends one event for its cancel button and another for each change of its
    // text, and they have separate handlers.
    Wire(b, m_previewSearch, wxEVT_SEARCHCTRL_CANCEL_BTN, &MainFrameBase::OnPreviewSearchCancel, f);
    Wire(b, m_previewSearch, wxEVT_TEXT, &MainFrameBase::OnPreviewSearchText, f);
    Wire(b, m_createButton, wxEVT_BUTTON, &MainFrameBase::OnCreate, f);
    Wire(b, m_previewList, wxEVT_LIST_ITEM_ACTIVATED, &MainFrameBase::OnPreviewActivated, f);
    // Key, wheel and focus events are not passed up to parent windows, so they have to be bound on
    // the canvas itself.
    Wire(b, m_viewportPanel, wxEVT_KEY_DOWN, &MainFrameBase::OnViewportKeyDown, f);
    Wire(b, m_viewportPanel, wxEVT_KILL_FOCUS, &MainFrameBase::OnViewportKillFocus, f);
    Wire(b, m_viewportPanel, wxEVT_MOUSEWHEEL, &MainFrameBase::OnViewportMouseWheel, f);
    Wire(b, m_viewportPanel, wxEVT_RIGHT_DOWN, &MainFrameBase::OnViewportRightDown, f);
    Wire(b, m_viewportPanel, wxEVT_RIGHT_UP, &MainFrameBase::OnViewportRightUp, f);
    Wire(b, m_viewportPanel, wxEVT_SET_FOCUS, &MainFrameBase::OnViewportSetFocus, f);
    // From here on the identifier limits a row to one menu entry; with the default wxID_ANY, the
    // handler would receive the events of every entry.
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnOpen, f, m_menuIds.open);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnSave, f, m_menuIds.save);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnSaveAs, f, m_menuIds.saveAs);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnExit, f, m_menuIds.exit);
    // The toolbar's open and save buttons have handlers of their own, separate from those of the
    // menu entries.
    Wire(b, m_openMapButton, wxEVT_BUTTON, &MainFrameBase::OnOpenMap, f);
    Wire(b, m_saveMapButton, wxEVT_BUTTON, &MainFrameBase::OnSaveMap, f);
    Wire(b, m_undoButton, wxEVT_BUTTON, &MainFrameBase::OnUndo, f);
    Wire(b, m_redoButton, wxEVT_BUTTON, &MainFrameBase::OnRedo, f);
    Wire(b, m_deleteButton, wxEVT_BUTTON, &MainFrameBase::OnDeleteSelected, f);
    Wire(b, m_cloneButton, wxEVT_BUTTON, &MainFrameBase::OnCloneSelected, f);
    Wire(b, m_rotateXButton, wxEVT_BUTTON, &MainFrameBase::OnRotateX, f);
    Wire(b, m_rotateYButton, wxEVT_BUTTON, &MainFrameBase::OnRotateY, f);
    Wire(b, m_rotateZButton, wxEVT_BUTTON, &MainFrameBase::OnRotateZ, f);
    Wire(b, m_enterGameButton, wxEVT_BUTTON, &MainFrameBase::OnEnterGame, f);
    Wire(b, m_enterEditorButton, wxEVT_BUTTON, &MainFrameBase::OnEnterEditor, f);
    Wire(b, m_timeWarpButton, wxEVT_BUTTON, &MainFrameBase::OnTimeWarp, f);
    // Choosing an entry and pressing Enter in the text are different events, so each of the two
    // combo boxes takes two rows.
    Wire(b, m_timeWarpCombo, wxEVT_COMBOBOX, &MainFrameBase::OnTimeWarpSelected, f);
    Wire(b, m_timeWarpCombo, wxEVT_TEXT_ENTER, &MainFrameBase::OnTimeWarpEnter, f);
    Wire(b, m_archetypeEditorButton, wxEVT_BUTTON, &MainFrameBase::OnOpenArchetypeEditor, f);
    Wire(b, m_gridSizeChoice, wxEVT_CHOICE, &MainFrameBase::OnGridSizeSelected, f);
    Wire(b, m_drawGridCheck, wxEVT_CHECKBOX, &MainFrameBase::OnDrawGrid, f);
    Wire(b, m_translateSnapCheck, wxEVT_CHECKBOX, &MainFrameBase::OnTranslateSnapping, f);
    Wire(b, m_rotDegCombo, wxEVT_COMBOBOX, &MainFrameBase::OnRotDegSelected, f);
    Wire(b, m_rotDegCombo, wxEVT_TEXT_ENTER, &MainFrameBase::OnRotDegEnter, f);
    Wire(b, m_rotateSnapCheck, wxEVT_CHECKBOX, &MainFrameBase::OnRotateSnapping, f);
    Wire(b, m_captureWindowButton, wxEVT_BUTTON, &MainFrameBase::OnCaptureWindow, f);
    Wire(b, m_captureGameButton, wxEVT_BUTTON, &MainFrameBase::OnCaptureGame, f);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnSpawnHere, f, m_menuIds.spawnHere);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnSetSpawner, f, m_menuIds.setSpawner);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnSetSpawnerAndSpawn, f, m_menuIds.setSpawnerAndSpawn);
    // The indexes follow the order of the names in BuildContextMenu: 0 is "Default" and 6 is
    // "WireFrame".
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeDefault, f, m_menuIds.graphicsModes[0]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeDepth, f, m_menuIds.graphicsModes[1]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeNormals, f, m_menuIds.graphicsModes[2]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeColor, f, m_menuIds.graphicsModes[3]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeLight, f, m_menuIds.graphicsModes[4]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeBlur, f, m_menuIds.graphicsModes[5]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnGraphicsModeWireFrame, f, m_menuIds.graphicsModes[6]);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnPresetCinematic, f, m_menuIds.presetCinematic);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnPresetDualScreen, f, m_menuIds.presetDualScreen);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnResetViewModes, f, m_menuIds.resetViewModes);
    // These identifiers come from the stored check items, so the items must still exist when the
    // handlers are unbound; the destructor deletes the context menu after that.
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowShipPreview, f, m_showShipPreviewItem->GetId());
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowHud, f, m_showHudItem->GetId());
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowShip, f, m_showShipItem->GetId());
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowOmniView, f, m_showOmniViewItem->GetId());
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowHighlighting, f, m_showHighlightingItem->GetId());
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowCheckpoints, f, m_showCheckpointsItem->GetId());
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowRaycastLines, f, m_menuIds.showRaycastLines);
    Wire(b, this, wxEVT_MENU, &MainFrameBase::OnShowFps, f, m_menuIds.showFps);
    // Records the state just reached, which UnbindHandlers tests before it unbinds.
    m_handlersBound = bind;
}

}  // namespace KEDT
