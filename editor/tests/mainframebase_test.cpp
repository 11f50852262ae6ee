/*
 * Tests the main window's layout, the starting state of its controls, and the binding of events to
 * virtual handlers. CountingFrame overrides the handlers so that each one only records its name in
 * m_hits. Rows pairs each name with a function that sends the matching event; the binding test
 * runs this table once to see each handler reached, then again backwards after UnbindHandlers to
 * see none reached. The fixture makes the frame on first use and destroys it after the test,
 * because wxWidgets deletes top-level windows later, when events run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/srchctrl.h>
#include <wx/weakref.h>

#include "editortest/wxenvironment.h"
#include "mainframebase.h"
#include "viewportcanvas.h"

namespace {

// Registered while statics are initialised, so that it is set up before the first test runs.
// GoogleTest takes ownership, so nothing here deletes it; the variable exists only to make the
// call happen.
static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// Records every handler that runs, and every pop-up request, without showing
// anything.
class CountingFrame : public KEDT::MainFrameBase {
public:
    // The using declarations that follow make inherited members public in this class, so the tests
    // and the member pointers in Rows can name them.
    CountingFrame() : MainFrameBase("Vey Reactor", wxSize(1250, 600)) {}

    using MainFrameBase::m_contextMenu;
    using MainFrameBase::m_createButton;
    using MainFrameBase::m_drawGridCheck;
    using MainFrameBase::m_editorNotebook;
    using MainFrameBase::m_editorPanel;
    using MainFrameBase::m_entityTree;
    using MainFrameBase::m_fileMenu;
    using MainFrameBase::m_gamePanel;
    using MainFrameBase::m_graphicsModesMenu;
    using MainFrameBase::m_gridDepthSpin;
    using MainFrameBase::m_gridSizeChoice;
    using MainFrameBase::m_mgr;
    using MainFrameBase::m_nameText;
    using MainFrameBase::m_objectsSplitter;
    using MainFrameBase::m_previewList;
    using MainFrameBase::m_previewSearch;
    using MainFrameBase::m_rotateButton;
    using MainFrameBase::m_rotateSnapCheck;
    using MainFrameBase::m_rotDegCombo;
    using MainFrameBase::m_setNameCheck;
    using MainFrameBase::m_showCheckpointsItem;
    using MainFrameBase::m_statusBar;
    using MainFrameBase::m_timeWarpCombo;
    using MainFrameBase::m_toolBar;
    using MainFrameBase::m_translateSnapCheck;
    using MainFrameBase::m_viewportPanel;
    using MainFrameBase::UnbindHandlers;
#define KEDT_BUTTON(member) using MainFrameBase::member;
    KEDT_BUTTON(m_openMapButton)
    KEDT_BUTTON(m_saveMapButton)
    KEDT_BUTTON(m_undoButton)
    KEDT_BUTTON(m_redoButton)
    KEDT_BUTTON(m_deleteButton)
    KEDT_BUTTON(m_cloneButton)
    KEDT_BUTTON(m_rotateXButton)
    KEDT_BUTTON(m_rotateYButton)
    KEDT_BUTTON(m_rotateZButton)
    KEDT_BUTTON(m_enterGameButton)
    KEDT_BUTTON(m_enterEditorButton)
    KEDT_BUTTON(m_timeWarpButton)
    KEDT_BUTTON(m_archetypeEditorButton)
    KEDT_BUTTON(m_captureWindowButton)
    KEDT_BUTTON(m_captureGameButton)
    KEDT_BUTTON(m_scaleButton)
#undef KEDT_BUTTON

    std::vector<std::string> m_hits;
    // Menu, x and y of each request, in call order. The menus still belong to the frame.
    std::vector<std::tuple<wxMenu*, int, int>> m_popups;

protected:
    // A real pop-up would block the test until somebody dismissed it. Returning true tells the
    // caller that the menu was shown.
    bool DoPopupMenu(wxMenu* menu, int x, int y) override {
        m_popups.emplace_back(menu, x, y);
        return true;
    }

// Turns the handler's name into the recorded string, so a Row must spell it the same way. The
// override keyword makes a name or event type unknown to the base class fail to compile. The
// handlers don't call Skip, so the event counts as handled and goes no further.
#define KEDT_COUNT(name, Event) \
    void name(Event&) override { m_hits.push_back(#name); }
    KEDT_COUNT(OnClose, wxCloseEvent)
    KEDT_COUNT(OnIconize, wxIconizeEvent)
    KEDT_COUNT(OnNotebookPageChanged, wxAuiNotebookEvent)
    KEDT_COUNT(OnTreeKeyDown, wxKeyEvent)
    KEDT_COUNT(OnTreeSelectionChanged, wxTreeEvent)
    KEDT_COUNT(OnSetNameChecked, wxCommandEvent)
    KEDT_COUNT(OnPreviewSearchCancel, wxCommandEvent)
    KEDT_COUNT(OnPreviewSearchText, wxCommandEvent)
    KEDT_COUNT(OnCreate, wxCommandEvent)
    KEDT_COUNT(OnPreviewActivated, wxListEvent)
    KEDT_COUNT(OnViewportKeyDown, wxKeyEvent)
    KEDT_COUNT(OnViewportKillFocus, wxFocusEvent)
    KEDT_COUNT(OnViewportMouseWheel, wxMouseEvent)
    KEDT_COUNT(OnViewportRightDown, wxMouseEvent)
    KEDT_COUNT(OnViewportRightUp, wxMouseEvent)
    KEDT_COUNT(OnViewportSetFocus, wxFocusEvent)
    KEDT_COUNT(OnOpen, wxCommandEvent)
    KEDT_COUNT(OnSave, wxCommandEvent)
    KEDT_COUNT(OnSaveAs, wxCommandEvent)
    KEDT_COUNT(OnExit, wxCommandEvent)
    KEDT_COUNT(OnOpenMap, wxCommandEvent)
    KEDT_COUNT(OnSaveMap, wxCommandEvent)
    KEDT_COUNT(OnUndo, wxCommandEvent)
    KEDT_COUNT(OnRedo, wxCommandEvent)
    KEDT_COUNT(OnDeleteSelected, wxCommandEvent)
    KEDT_COUNT(OnCloneSelected, wxCommandEvent)
    KEDT_COUNT(OnRotateX, wxCommandEvent)
    KEDT_COUNT(OnRotateY, wxCommandEvent)
    KEDT_COUNT(OnRotateZ, wxCommandEvent)
    KEDT_COUNT(OnEnterGame, wxCommandEvent)
    KEDT_COUNT(OnEnterEditor, wxCommandEvent)
    KEDT_COUNT(OnTimeWarp, wxCommandEvent)
    KEDT_COUNT(OnTimeWarpSelected, wxCommandEvent)
    KEDT_COUNT(OnTimeWarpEnter, wxCommandEvent)
    KEDT_COUNT(OnOpenArchetypeEditor, wxCommandEvent)
    KEDT_COUNT(OnGridSizeSelected, wxCommandEvent)
    KEDT_COUNT(OnDrawGrid, wxCommandEvent)
    KEDT_COUNT(OnTranslateSnapping, wxCommandEvent)
    KEDT_COUNT(OnRotDegSelected, wxCommandEvent)
    KEDT_COUNT(OnRotDegEnter, wxCommandEvent)
    KEDT_COUNT(OnRotateSnapping, wxCommandEvent)
    KEDT_COUNT(OnCaptureWindow, wxCommandEvent)
    KEDT_COUNT(OnCaptureGame, wxCommandEvent)
    KEDT_COUNT(OnSpawnHere, wxCommandEvent)
    KEDT_COUNT(OnSetSpawner, wxCommandEvent)
    KEDT_COUNT(OnSetSpawnerAndSpawn, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeDefault, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeDepth, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeNormals, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeColor, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeLight, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeBlur, wxCommandEvent)
    KEDT_COUNT(OnGraphicsModeWireFrame, wxCommandEvent)
    KEDT_COUNT(OnPresetCinematic, wxCommandEvent)
    KEDT_COUNT(OnPresetDualScreen, wxCommandEvent)
    KEDT_COUNT(OnResetViewModes, wxCommandEvent)
    KEDT_COUNT(OnShowShipPreview, wxCommandEvent)
    KEDT_COUNT(OnShowHud, wxCommandEvent)
    KEDT_COUNT(OnShowShip, wxCommandEvent)
    KEDT_COUNT(OnShowOmniView, wxCommandEvent)
    KEDT_COUNT(OnShowHighlighting, wxCommandEvent)
    KEDT_COUNT(OnShowCheckpoints, wxCommandEvent)
    KEDT_COUNT(OnShowRaycastLines, wxCommandEvent)
    KEDT_COUNT(OnShowFps, wxCommandEvent)
#undef KEDT_COUNT
};

// Sends an event to the object its handler is bound on.
void Send(wxEvtHandler* target, wxEvent& event) { target->ProcessEvent(event); }

// Makes only the notification, as if the user had operated the control: its value doesn't change.
// A disabled control gets the event too, which is how the undo and redo buttons can be tested
// though they start disabled.
void Command(wxWindow* control, wxEventType type) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    Send(control, event);
}

void Menu(wxFrame* frame, int id) {
    // A failed ASSERT returns from this helper only. No event is sent then, so the row also fails
    // in the binding test for lack of a hit.
    ASSERT_NE(id, wxNOT_FOUND);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    Send(frame, event);
}

// For event classes that can be built from the type alone, such as key, focus and mouse events.
// Event can't be deduced from the arguments, so callers must name it.
template <typename Event>
void Plain(wxWindow* window, wxEventType type) {
    Event event(type);
    event.SetId(window->GetId());
    event.SetEventObject(window);
    Send(window, event);
}

// One binding: the handler's name as KEDT_COUNT records it, and a function that builds its event
// and delivers it to the given frame.
struct Row {
    const char* handler;
    std::function<void(CountingFrame&)> send;
};

// Every binding, in the order they are made, with the event that reaches it.
std::vector<Row> Rows() {
    // The label is looked up when the event is sent, not when the table is built, since there is
    // no frame before that. The file menu is searched first, so a label present in both menus
    // would reach the file item. FindItem also looks into submenus, which is how the graphics
    // modes are found. Keeping the bare pointer is fine for string literals, which live as long as
    // the program.
    auto menu = [](const char* label) {
        return [label](CountingFrame& f) {
            int id = f.m_fileMenu->FindItem(label);
            if (id == wxNOT_FOUND) id = f.m_contextMenu->FindItem(label);
            Menu(&f, id);
        };
    };
    // Takes a pointer to member instead of a button, because the table is built without a frame
    // and is used on whichever frame is passed in.
    auto button = [](wxBitmapButton* CountingFrame::*member) {
        return [member](CountingFrame& f) { Command(f.*member, wxEVT_BUTTON); };
    };
    // OnClose has to stay first: the backwards run then sends it last, and by that time it really
    // closes the frame.
    return {
        {"OnClose", [](CountingFrame& f) {
             wxCloseEvent event(wxEVT_CLOSE_WINDOW, f.GetId());
             event.SetEventObject(&f);
             // Marks the close as one that a handler may refuse. While the counting handler is
             // bound, the frame survives this event and the rows after it can still be sent.
             event.SetCanVeto(true);
             Send(&f, event);
         }},
        {"OnIconize", [](CountingFrame& f) {
             // True means minimised, but only the event is sent; the window itself keeps its
             // state.
             wxIconizeEvent event(f.GetId(), true);
             event.SetEventObject(&f);
             Send(&f, event);
         }},
        {"OnNotebookPageChanged", [](CountingFrame& f) {
             wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CHANGED, f.m_editorNotebook->GetId());
             event.SetEventObject(f.m_editorNotebook);
             Send(f.m_editorNotebook, event);
         }},
        {"OnTreeKeyDown", [](CountingFrame& f) { Plain<wxKeyEvent>(f.m_entityTree, wxEVT_KEY_DOWN); }},
        {"OnTreeSelectionChanged", [](CountingFrame& f) {
             // This constructor takes the id and the event object from the tree, so they need not
             // be set as for the other events.
             wxTreeEvent event(wxEVT_TREE_SEL_CHANGED, f.m_entityTree);
             Send(f.m_entityTree, event);
         }},
        {"OnSetNameChecked", [](CountingFrame& f) { Command(f.m_setNameCheck, wxEVT_CHECKBOX); }},
        {"OnPreviewSearchCancel", [](CountingFrame& f) { Command(f.m_previewSearch, wxEVT_SEARCHCTRL_CANCEL_BTN); }},
        {"OnPreviewSearchText", [](CountingFrame& f) { Command(f.m_previewSearch, wxEVT_TEXT); }},
        {"OnCreate", [](CountingFrame& f) { Command(f.m_createButton, wxEVT_BUTTON); }},
        {"OnPreviewActivated", [](CountingFrame& f) {
             wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, f.m_previewList->GetId());
             event.SetEventObject(f.m_previewList);
             Send(f.m_previewList, event);
         }},
        {"OnViewportKeyDown", [](CountingFrame& f) { Plain<wxKeyEvent>(f.m_viewportPanel, wxEVT_KEY_DOWN); }},
        {"OnViewportKillFocus", [](CountingFrame& f) { Plain<wxFocusEvent>(f.m_viewportPanel, wxEVT_KILL_FOCUS); }},
        {"OnViewportMouseWheel", [](CountingFrame& f) { Plain<wxMouseEvent>(f.m_viewportPanel, wxEVT_MOUSEWHEEL); }},
        {"OnViewportRightDown", [](CountingFrame& f) { Plain<wxMouseEvent>(f.m_viewportPanel, wxEVT_RIGHT_DOWN); }},
        {"OnViewportRightUp", [](CountingFrame& f) { Plain<wxMouseEvent>(f.m_viewportPanel, wxEVT_RIGHT_UP); }},
        {"OnViewportSetFocus", [](CountingFrame& f) { Plain<wxFocusEvent>(f.m_viewportPanel, wxEVT_SET_FOCUS); }},
        {"OnOpen", menu("Open...")},
        {"OnSave", menu("Save")},
        {"OnSaveAs", menu("Save As...")},
        {"OnExit", menu("Exit")},
        {"OnOpenMap", button(&CountingFrame::m_openMapButton)},
        {"OnSaveMap", button(&CountingFrame::m_saveMapButton)},
        {"OnUndo", button(&CountingFrame::m_undoButton)},
        {"OnRedo", button(&CountingFrame::m_redoButton)},
        {"OnDeleteSelected", button(&CountingFrame::m_deleteButton)},
        {"OnCloneSelected", button(&CountingFrame::m_cloneButton)},
        {"OnRotateX", button(&CountingFrame::m_rotateXButton)},
        {"OnRotateY", button(&CountingFrame::m_rotateYButton)},
        {"OnRotateZ", button(&CountingFrame::m_rotateZButton)},
        {"OnEnterGame", button(&CountingFrame::m_enterGameButton)},
        {"OnEnterEditor", button(&CountingFrame::m_enterEditorButton)},
        {"OnTimeWarp", button(&CountingFrame::m_timeWarpButton)},
        {"OnTimeWarpSelected", [](CountingFrame& f) { Command(f.m_timeWarpCombo, wxEVT_COMBOBOX); }},
        {"OnTimeWarpEnter", [](CountingFrame& f) { Command(f.m_timeWarpCombo, wxEVT_TEXT_ENTER); }},
        {"OnOpenArchetypeEditor", button(&CountingFrame::m_archetypeEditorButton)},
        {"OnGridSizeSelected", [](CountingFrame& f) { Command(f.m_gridSizeChoice, wxEVT_CHOICE); }},
        {"OnDrawGrid", [](CountingFrame& f) { Command(f.m_drawGridCheck, wxEVT_CHECKBOX); }},
        {"OnTranslateSnapping", [](CountingFrame& f) { Command(f.m_translateSnapCheck, wxEVT_CHECKBOX); }},
        {"OnRotDegSelected", [](CountingFrame& f) { Command(f.m_rotDegCombo, wxEVT_COMBOBOX); }},
        {"OnRotDegEnter", [](CountingFrame& f) { Command(f.m_rotDegCombo, wxEVT_TEXT_ENTER); }},
        {"OnRotateSnapping", [](CountingFrame& f) { Command(f.m_rotateSnapCheck, wxEVT_CHECKBOX); }},
        {"OnCaptureWindow", button(&CountingFrame::m_captureWindowButton)},
        {"OnCaptureGame", button(&CountingFrame::m_captureGameButton)},
        {"OnSpawnHere", menu("Spawn Here")},
        {"OnSetSpawner", menu("Set Spawner")},
        {"OnSetSpawnerAndSpawn", menu("Set Spawner and Spawn")},
        {"OnGraphicsModeDefault", menu("Default")},
        {"OnGraphicsModeDepth", menu("Depth")},
        {"OnGraphicsModeNormals", menu("Normals")},
        {"OnGraphicsModeColor", menu("Color")},
        {"OnGraphicsModeLight", menu("Light")},
        {"OnGraphicsModeBlur", menu("Blur")},
        {"OnGraphicsModeWireFrame", menu("WireFrame")},
        {"OnPresetCinematic", menu("Preset: Cinematic")},
        {"OnPresetDualScreen", menu("Preset: Dual Screen")},
        {"OnResetViewModes", menu("Reset View Modes")},
        {"OnShowShipPreview", menu("Show Ship Preview")},
        {"OnShowHud", menu("Show HUD")},
        {"OnShowShip", menu("Show Ship")},
        {"OnShowOmniView", menu("Show Omni-View")},
        {"OnShowHighlighting", menu("Show Highlighting")},
        {"OnShowCheckpoints", menu("Show Checkpoints")},
        {"OnShowRaycastLines", menu("Show Raycast Lines")},
        {"OnShowFps", menu("Show FPS")},
    };
}

class MainFrameBaseTest : public ::testing::Test {
protected:
    void TearDown() override {
        // wxWidgets owns the frame, so it is destroyed and not deleted. The binding test may
        // already have closed it, in which case destruction is pending and must not be asked for
        // twice.
        if (m_frame && !m_frame->IsBeingDeleted()) m_frame->Destroy();
        // Destroy only schedules the deletion; this lets it happen before the next test starts.
        editortest::Yield();
    }
    CountingFrame& Frame() {
        // Made on demand, so a test that builds its own frame, such as the last one, doesn't get a
        // second.
        if (!m_frame) m_frame = new CountingFrame();
        return *m_frame;
    }

    editortest::GameFolder m_folder;
    // A plain pointer that isn't reset when the frame goes. A test that closes the frame must not
    // let events run before TearDown, or the check there would read a deleted object.
    CountingFrame* m_frame = nullptr;
};

TEST_F(MainFrameBaseTest, OpensHiddenOnTheCreatePageWithTheLaidOutPanes) {
    CountingFrame& f = Frame();
    editortest::Yield();
    // Building the frame sets selections and values, and none of that may reach a handler. The
    // text after << is evaluated only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(f.m_hits.empty()) << f.m_hits.front();
    EXPECT_FALSE(f.IsShown());
    EXPECT_EQ(f.GetTitle(), "Vey Reactor");
    EXPECT_EQ(f.GetMinSize(), wxSize(800, 600));
    EXPECT_TRUE(f.HasFlag(wxMAXIMIZE));

    ASSERT_EQ(f.m_editorNotebook->GetPageCount(), 4u);
    const char* pages[] = {"Properties", "Objects", "Create", "Particles"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(f.m_editorNotebook->GetPageText(i), pages[i]);
    // Pages count from 0, so this is "Create".
    EXPECT_EQ(f.m_editorNotebook->GetSelection(), 2);
    EXPECT_TRUE(f.m_editorNotebook->GetPage(0)->GetChildren().empty());
    EXPECT_TRUE(f.m_editorNotebook->GetPage(3)->GetChildren().empty());

    const wxAuiPaneInfo& editor = f.m_mgr.GetPane(f.m_editorPanel);
    // GetPane returns an invalid pane instead of failing when it finds nothing, so this has to
    // hold before the fields mean anything.
    ASSERT_TRUE(editor.IsOk());
    EXPECT_EQ(editor.name, "aui_EditorPanel");
    EXPECT_EQ(editor.caption, "Editor");
    EXPECT_FALSE(editor.HasCloseButton());
    EXPECT_EQ(editor.dock_direction, wxAUI_DOCK_LEFT);
    const wxAuiPaneInfo& game = f.m_mgr.GetPane(f.m_gamePanel);
    ASSERT_TRUE(game.IsOk());
    EXPECT_EQ(game.caption, "Racing Game");
    EXPECT_TRUE(game.HasMaximizeButton());
    EXPECT_EQ(game.dock_direction, wxAUI_DOCK_CENTRE);
    EXPECT_EQ(game.dock_layer, 1);
    // Looked up by name, unlike the two panes above; the window comparison below then ties the
    // name to the tool bar.
    const wxAuiPaneInfo& tools = f.m_mgr.GetPane("toolBar");
    ASSERT_TRUE(tools.IsOk());
    EXPECT_EQ(tools.window, f.m_toolBar);
    EXPECT_FALSE(tools.HasCaption());
    EXPECT_EQ(tools.dock_direction, wxAUI_DOCK_TOP);

    EXPECT_EQ(f.m_viewportPanel->GetParent(), f.m_gamePanel);
    // Without this style, keys such as Tab and the arrows could be taken for dialog navigation and
    // not arrive as ordinary key events.
    EXPECT_TRUE(f.m_viewportPanel->HasFlag(wxWANTS_CHARS));
    EXPECT_EQ(f.m_statusBar->GetFieldsCount(), 2);

    EXPECT_FALSE(f.m_nameText->IsEnabled());
    EXPECT_FALSE(f.m_createButton->IsEnabled());
    EXPECT_FALSE(f.m_previewList->IsEnabled());
    // Of these four controls, only the tick box can be used at first.
    EXPECT_TRUE(f.m_setNameCheck->IsEnabled());
}

TEST_F(MainFrameBaseTest, ToolBarAndMenusStartAsListed) {
    CountingFrame& f = Frame();
    // Twenty entries from 0.1 to 2.0 fit a step of 0.1, but only the two ends are compared.
    ASSERT_EQ(f.m_timeWarpCombo->GetCount(), 20u);
    EXPECT_EQ(f.m_timeWarpCombo->GetString(0), "0.1");
    EXPECT_EQ(f.m_timeWarpCombo->GetString(19), "2.0");
    EXPECT_EQ(f.m_timeWarpCombo->GetValue(), "1.0");
    EXPECT_EQ(f.m_gridSizeChoice->GetStringSelection(), "25");
    EXPECT_EQ(f.m_rotDegCombo->GetValue(), "15");
    EXPECT_FALSE(f.m_rotDegCombo->IsEnabled());
    EXPECT_FALSE(f.m_rotateSnapCheck->GetValue());
    EXPECT_FALSE(f.m_rotateSnapCheck->IsEnabled());
    EXPECT_TRUE(f.m_translateSnapCheck->GetValue());
    EXPECT_EQ(f.m_translateSnapCheck->GetToolTipText(), "Enable Translate Snapping");
    EXPECT_TRUE(f.m_drawGridCheck->GetValue());
    EXPECT_FALSE(f.m_gridDepthSpin->IsShown());
    EXPECT_FALSE(f.m_gridDepthSpin->IsEnabled());
    EXPECT_EQ(f.m_gridDepthSpin->GetValue(), 1);

    // At the start only the button for entering the editor can be pressed, not the one for
    // entering the game.
    EXPECT_FALSE(f.m_enterGameButton->IsEnabled());
    EXPECT_TRUE(f.m_enterEditorButton->IsEnabled());
    EXPECT_FALSE(f.m_timeWarpButton->IsEnabled());
    EXPECT_TRUE(f.m_enterGameButton->GetBitmapDisabled().IsOk());
    EXPECT_FALSE(f.m_undoButton->IsEnabled());
    EXPECT_FALSE(f.m_redoButton->IsEnabled());
    EXPECT_FALSE(f.m_scaleButton->IsEnabled());
    EXPECT_FALSE(f.m_rotateButton->IsShown());
    EXPECT_TRUE(f.m_openMapButton->GetBitmapLabel().IsOk()) << "icon not loaded";
    EXPECT_EQ(f.m_openMapButton->GetToolTipText(), "Open Map");
    EXPECT_EQ(f.m_toolBar->GetToolCount(), 39u);  // 33 controls and 6 separators

    // FindItem gives an id, not an item. The ASSERT stops the test before IsEnabled is asked about
    // an id that isn't there.
    const int newMap = f.m_fileMenu->FindItem("New Map");
    ASSERT_NE(newMap, wxNOT_FOUND);
    EXPECT_FALSE(f.m_fileMenu->IsEnabled(newMap));
    EXPECT_EQ(f.GetMenuBar()->GetMenuLabelText(0), "File");

    int ticked = 0;
    for (wxMenuItem* item : f.m_graphicsModesMenu->GetMenuItems()) {
        EXPECT_TRUE(item->IsRadio());
        // Added up so that the check after the loop catches both no ticked mode and more than one.
        ticked += item->IsChecked() ? 1 : 0;
        // Comparing the two truth values covers both cases at once: WireFrame must be disabled and
        // each other mode enabled. Its handler can still be tested, because Menu sends the event
        // straight to the frame.
        EXPECT_EQ(item->IsEnabled(), item->GetItemLabelText() != "WireFrame") << item->GetItemLabelText();
    }
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(f.m_graphicsModesMenu->FindItemByPosition(0)->IsChecked());
    EXPECT_TRUE(f.m_showCheckpointsItem->IsChecked());
    // The inner call turns the label into an id, the outer one turns the id into the item.
    EXPECT_FALSE(f.m_contextMenu->FindItem(f.m_contextMenu->FindItem("Show Highlighting"))->IsChecked());
    EXPECT_EQ(f.m_contextMenu->FindItem(f.m_contextMenu->FindItem("Show Omni-View"))->GetHelp(),
              "Overrides the normal display setings with the Omni Verwport");
}

TEST_F(MainFrameBaseTest, SplitterSashIsCentredAtTheFirstIdleOnly) {
    CountingFrame& f = Frame();
    f.Show();
    // The splitter's page has to be the visible one before its size and sash are measured.
    // ChangeSelection switches pages without sending page-change events.
    f.m_editorNotebook->ChangeSelection(1);
    editortest::Yield(10);
    const int width = f.m_objectsSplitter->GetSize().x;
    EXPECT_GT(width, 0);
    // Two pixels of slack allow for halving an odd width and for the sash itself: with a width of
    // 401, positions 198 to 202 pass.
    EXPECT_NEAR(f.m_objectsSplitter->GetSashPosition(), width / 2, 2);
    f.m_objectsSplitter->SetSashPosition(width / 4);
    // Read back instead of assuming width / 4, because the splitter may limit the position it is
    // given.
    const int moved = f.m_objectsSplitter->GetSashPosition();
    editortest::Yield(10);
    // If the sash were centred again at a later idle, it would be back near width / 2.
    EXPECT_EQ(f.m_objectsSplitter->GetSashPosition(), moved);
}

TEST_F(MainFrameBaseTest, RightPressOnTheFramePopsTheContextMenuThere) {
    CountingFrame& f = Frame();
    // Sent to the frame itself and not to the viewport panel, whose right press has a handler of
    // its own.
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetPosition(wxPoint(120, 45));
    press.SetEventObject(&f);
    f.ProcessWindowEvent(press);
    ASSERT_EQ(f.m_popups.size(), 1u);
    EXPECT_EQ(std::get<0>(f.m_popups[0]), f.m_contextMenu);
    EXPECT_EQ(std::get<1>(f.m_popups[0]), 120);
    EXPECT_EQ(std::get<2>(f.m_popups[0]), 45);
    // The pop-up request must not run a recording handler as well.
    EXPECT_TRUE(f.m_hits.empty());
}

TEST_F(MainFrameBaseTest, EachBindingReachesItsOwnHandlerUntilUnbound) {
    CountingFrame& f = Frame();
    const std::vector<Row> rows = Rows();
    for (const Row& row : rows) {
        // Cleared before each row, so the comparison with a list of exactly one name catches a
        // wrong handler, a missing one and one that runs twice.
        f.m_hits.clear();
        row.send(f);
        EXPECT_EQ(f.m_hits, std::vector<std::string>{row.handler}) << row.handler;
    }
    f.UnbindHandlers();
    f.m_hits.clear();
    // Sent last: unbound, a close request closes the bare frame.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->send(f);
    // The close request has only scheduled the frame's deletion and no events have run since, so
    // m_hits can still be read here.
    EXPECT_TRUE(f.m_hits.empty()) << f.m_hits.front();
}

TEST_F(MainFrameBaseTest, BareFrameClosesWithoutAPrompt) {
    // A weak reference turns null when the frame is destroyed, so it can be checked afterwards
    // where a plain pointer would dangle. The base class is used directly, so no counting handler
    // holds up the close.
    wxWeakRef<wxFrame> frame = new KEDT::MainFrameBase("Vey Reactor", wxSize(1250, 600));
    frame->Show();
    editortest::Yield();
    // Close returns false if a handler refuses, so true shows that nothing vetoed it.
    EXPECT_TRUE(frame->Close());
    // The deletion is carried out here; before this, the reference would still point to the frame.
    editortest::Yield();
    EXPECT_FALSE(frame) << "the frame is still there";
}

}  // namespace
