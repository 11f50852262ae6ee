/*
 * Tests three editor windows on a real display: the message pop-up, the splash screen and the base
 * dialog for editing game objects. Test subclasses open up protected controls and record handler
 * calls before passing them on to the real handlers. The pop-up is driven by hand-fed ticks and
 * real mouse clicks, the dialog by resized layouts and events made by hand. The pop-up and the
 * dialog are children of a frame, so destroying that frame in TearDown takes them along.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/arrstr.h>
#include <wx/uiaction.h>

#include "editorsplashscreen.h"
#include "editortest/windowpixels.h"
#include "editortest/wxenvironment.h"
#include "gameobjecteditorbase.h"
#include "popupwindow.h"

namespace {

static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// A fixed step makes growth and timers countable in ticks: 15 ticks are 0.25 s and 300 are 5 s,
// however long the test really takes.
constexpr float kTick = 1.0f / 60.0f;

// The pop-up's controls, and the handlers' calls on top of the window's own.
class OpenPopUp : public KEDT::PopUpWindow {
public:
    using PopUpWindow::PopUpWindow;
    using PopUpBase::m_closeBitmap;
    using PopUpBase::m_counterText;
    using PopUpBase::m_iconBitmap;
    using PopUpBase::m_messageText;
    using PopUpBase::m_nextBitmap;
    using PopUpBase::m_popUpPanel;
    using PopUpBase::m_previousBitmap;
    using PopUpBase::m_titleText;
    std::vector<std::string> m_hits;

protected:
    // The record is made before the base handler runs, so it stands whatever that handler does to
    // the window.
    void OnCloseClicked(wxMouseEvent& event) override {
        m_hits.push_back("close");
        PopUpWindow::OnCloseClicked(event);
    }
    void OnPreviousClicked(wxMouseEvent& event) override {
        m_hits.push_back("previous");
        PopUpWindow::OnPreviousClicked(event);
    }
    void OnNextClicked(wxMouseEvent& event) override {
        m_hits.push_back("next");
        PopUpWindow::OnNextClicked(event);
    }
};

// A frame at a known place with the pop-up as its child, in the working
// folder that reaches the icons; the pointer parked in the screen's top left
// corner, away from the pop-up.
class PopUpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "PopUp Parent", wxPoint(40, 30), wxSize(700, 500));
        m_frame->Show();
        m_popUp = new OpenPopUp(m_frame);
        m_popUp->Initialize();
        m_popUp->SetUp();
        wxUIActionSimulator().MouseMove(0, 0);
        editortest::Yield();
    }
    void TearDown() override {
        m_frame->Destroy();
        editortest::Yield();
    }

    // Yields after each step, so that the real window keeps pace with the pop-up's state.
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            m_popUp->Update(kTick);
            editortest::Yield(1);
        }
        editortest::Yield();
    }

    // A real left press and release on the control's centre.
    void Press(wxWindow* control) {
        wxUIActionSimulator simulator;
        // The click lands on whatever window lies under the pointer, so the control has to be
        // shown and uncovered. A control of 16 x 16 at (100, 50) is pressed at (108, 58).
        simulator.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
        editortest::Yield();
        simulator.MouseClick();
        editortest::Yield(10);
    }

    // Built with the fixture before SetUp and destroyed after TearDown, so it outlasts the
    // windows.
    editortest::GameFolder m_folder;
    wxFrame* m_frame = nullptr;
    OpenPopUp* m_popUp = nullptr;
};

TEST_F(PopUpWindowTest, IsACaptionlessFrameAboveItsParentWithoutATaskBarEntry) {
    EXPECT_EQ(m_popUp->GetTitle(), "PopUp");
    EXPECT_EQ(m_popUp->GetParent(), m_frame);
    EXPECT_FALSE(m_popUp->HasFlag(wxCAPTION));
    EXPECT_TRUE(m_popUp->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_TRUE(m_popUp->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_FALSE(m_popUp->IsShown()) << "hidden until a message grows it";
    EXPECT_EQ(m_popUp->GetState().GetRect().width, 300);
    // The width is there from the start and the height begins at 0, since growing changes the
    // height alone.
    EXPECT_EQ(m_popUp->GetState().GetHeight(), 0);

    m_popUp->GetState().AddMessage(KEDT::PopUpMessage::kInformation, "Loaded", "The level is loaded.");
    Tick(1);
    ASSERT_TRUE(m_popUp->IsShown());
    ASSERT_TRUE(editortest::TopLevelWindowViewable("PopUp"));
    // What a window manager reads: above the parent, no task-bar button, no
    // title bar.
    const editortest::WindowManagerHints parent = editortest::ReadWindowManagerHints("PopUp Parent");
    const editortest::WindowManagerHints hints = editortest::ReadWindowManagerHints("PopUp");
    ASSERT_TRUE(parent.found);
    ASSERT_TRUE(hints.found);
    EXPECT_EQ(hints.transientFor, parent.window);
    EXPECT_NE(std::find(hints.states.begin(), hints.states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), hints.states.end());
    // Bit 3 has the value 8: decorations of 6 would pass and 14 would fail.
    constexpr long kTitleBar = 1 << 3;
    EXPECT_EQ(hints.decorations & kTitleBar, 0) << "decorations " << hints.decorations;
}

TEST_F(PopUpWindowTest, APostedMessageGrowsAtTheFramesBottomRightWithItsTexts) {
    m_popUp->GetState().PostSaved("Saved", "The current level '%s' saved successfully!", "Canyon");
    // Shown at once, before the first tick.
    EXPECT_EQ(m_popUp->m_titleText->GetLabel(), "Saved");
    EXPECT_EQ(m_popUp->m_counterText->GetLabel(), "(1 of 1)");
    Tick(1);
    ASSERT_TRUE(m_popUp->IsShown());
    // Growth is 11 pixels a tick: the first gives 11, and 14 more bring it to 15 * 11 = 165, the
    // full height.
    EXPECT_EQ(m_popUp->GetSize(), wxSize(300, 11));

    Tick(14);
    const wxRect frame = m_frame->GetScreenRect();
    const wxRect popUp = m_popUp->GetScreenRect();
    EXPECT_EQ(popUp.GetSize(), wxSize(300, 165));
    // Right and bottom edges 5 pixels inside the frame's.
    EXPECT_EQ(popUp.GetRight(), frame.GetRight() - 5);
    // GetRight and GetBottom name the last pixel inside the rectangle. A frame at (40, 30) of 700
    // x 500 ends at (739, 529), so the pop-up ends at (734, 524) and starts at (435, 360).
    EXPECT_EQ(popUp.GetBottom(), frame.GetBottom() - 5);

    // The text wrapped at 185 pixels, the saved kind's icon.
    wxString text = m_popUp->m_messageText->GetLabel();
    EXPECT_NE(text.Find('\n'), wxNOT_FOUND) << text;
    // Wrapping put line breaks in place of spaces; turning them back gives the whole text to
    // compare without fixing where it broke.
    text.Replace("\n", " ");
    EXPECT_EQ(text, "The current level 'Canyon' saved successfully!");
    // The '\0' turns off wxSplit's escape character. The lines are measured in the label's own
    // font.
    for (const wxString& line : wxSplit(m_popUp->m_messageText->GetLabel(), '\n', '\0'))
        EXPECT_LE(m_popUp->m_messageText->GetTextExtent(line).x, 185) << line;
    const wxImage saved("../../Resources/Editor/Icons/b_save.png", wxBITMAP_TYPE_ANY);
    const wxImage shown = m_popUp->m_iconBitmap->GetBitmap().ConvertToImage();
    ASSERT_TRUE(saved.IsOk());
    // The sizes have to match first: std::equal reads width * height * 3 bytes from both images,
    // one each for red, green and blue.
    ASSERT_EQ(shown.GetSize(), saved.GetSize());
    EXPECT_TRUE(std::equal(saved.GetData(), saved.GetData() + saved.GetWidth() * saved.GetHeight() * 3,
                           shown.GetData()));

    // Each message's own icon; the texts readable on the panel's colour.
    m_popUp->GetState().PostWarning("Preview", "No preview for '%s'", "Ship");
    Tick(1);
    const wxImage warning("../../Resources/Editor/Icons/b_warning.png", wxBITMAP_TYPE_ANY);
    const wxImage now = m_popUp->m_iconBitmap->GetBitmap().ConvertToImage();
    ASSERT_EQ(now.GetSize(), warning.GetSize());
    EXPECT_TRUE(std::equal(warning.GetData(), warning.GetData() + warning.GetWidth() * warning.GetHeight() * 3,
                           now.GetData()));
    EXPECT_EQ(m_popUp->m_counterText->GetLabel(), "(2 of 2)");
    EXPECT_EQ(m_popUp->m_titleText->GetLabel(), "Preview");
}

TEST_F(PopUpWindowTest, TheCloseMarkHidesItAtOnceAndTheArrowsPage) {
    for (const char* title : {"One", "Two", "Three"}) m_popUp->GetState().AddMessage(0, title, "text");
    // Fifteen ticks bring the full height, so that the close mark and the arrows are in reach of
    // the pointer.
    Tick(15);
    ASSERT_EQ(m_popUp->GetSize(), wxSize(300, 165));
    EXPECT_EQ(m_popUp->m_counterText->GetLabel(), "(3 of 3)");

    Press(m_popUp->m_previousBitmap);
    Tick(1);
    EXPECT_EQ(m_popUp->m_counterText->GetLabel(), "(2 of 3)");
    EXPECT_EQ(m_popUp->m_titleText->GetLabel(), "Two");
    Press(m_popUp->m_nextBitmap);
    Tick(1);
    EXPECT_EQ(m_popUp->m_counterText->GetLabel(), "(3 of 3)");

    Press(m_popUp->m_closeBitmap);
    EXPECT_FALSE(m_popUp->IsShown()) << "hidden on the press, before the next tick";
    EXPECT_FALSE(editortest::TopLevelWindowViewable("PopUp"));
    // Comparing the full list also shows that no press reached a handler twice or reached a wrong
    // one.
    EXPECT_EQ(m_popUp->m_hits, (std::vector<std::string>{"previous", "next", "close"}));
    // The press hides the window at once; the emptied message list is checked after a tick.
    Tick(1);
    EXPECT_TRUE(m_popUp->GetState().GetMessages().empty());
    EXPECT_FALSE(m_popUp->IsShown());
}

TEST_F(PopUpWindowTest, AMinimisedFrameHoldsTheMessage) {
    m_popUp->GetState().AddMessage(1, "Held", "while minimised");
    m_popUp->SetMinimised(true);
    // 15 ticks grow the pop-up, and 300 more are 5 s, longer than the 245 ticks (about 4.08 s)
    // that use the timer up below. Finding the timer still at its start value shows that
    // minimising holds it.
    Tick(15 + 300);
    EXPECT_FLOAT_EQ(m_popUp->GetState().GetTimer(), KEDT::PopUpState::kShowSeconds);
    m_popUp->SetMinimised(false);
    Tick(245);
    EXPECT_LE(m_popUp->GetState().GetTimer(), 0.0f);
    // Shrinking away gets 16 ticks, one more than growing took.
    Tick(16);
    EXPECT_FALSE(m_popUp->IsShown());
    EXPECT_TRUE(m_popUp->GetState().GetMessages().empty());
}

TEST(EditorSplashScreen, ShowsThePictureCentredWithASimpleBorderOnly) {
    // Declared first and so destroyed last: the folder is in place before the splash screen is
    // built and until it is gone.
    editortest::GameFolder folder;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Splash Parent");
    auto* splash = new KEDT::EditorSplashScreen(frame);
    editortest::Yield();
    EXPECT_EQ(splash->GetParent(), frame);
    EXPECT_TRUE(splash->HasFlag(wxSIMPLE_BORDER));
    EXPECT_FALSE(splash->HasFlag(wxSTAY_ON_TOP));
    // Without a timeout the splash stays until the Close below. The exact comparison rules out any
    // further splash flag.
    EXPECT_EQ(splash->GetSplashStyle(), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT);
    const wxBitmap& picture = splash->GetSplashWindow()->GetBitmap();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(480, 270));
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect rect = splash->GetScreenRect();
    // Centres are compared, not corners, and the 2 pixels of slack cover halved odd sizes and
    // rounding in the placement.
    EXPECT_NEAR(rect.x + rect.width / 2, screen.x + screen.width / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, screen.y + screen.height / 2, 2);
    // A wx splash screen destroys itself when closed, so the pointer must not be used after this.
    splash->Close();
    frame->Destroy();
    editortest::Yield();
}

// The dialog's controls, and every handler's call.
class OpenDialog : public KEDT::GameObjectEditorBase {
public:
    OpenDialog(wxWindow* parent) : GameObjectEditorBase(parent, "Archetype Editor", wxSize(700, 600)) {}
    using GameObjectEditorBase::m_addComponentButton;
    using GameObjectEditorBase::m_archetypePanel;
    using GameObjectEditorBase::m_attachedLabel;
    using GameObjectEditorBase::m_attachedList;
    using GameObjectEditorBase::m_availableLabel;
    using GameObjectEditorBase::m_availableList;
    using GameObjectEditorBase::m_newArchetypeButton;
    using GameObjectEditorBase::m_openArchetypeButton;
    using GameObjectEditorBase::m_removeComponentButton;
    using GameObjectEditorBase::m_saveArchetypeButton;
    std::vector<std::string> m_hits;

protected:
// Writes an override that notes its own name and then calls the base: KEDT_COUNT(OnClose,
// wxCloseEvent) pushes "OnClose", since #name turns the argument into a string.
#define KEDT_COUNT(name, Event)                  \
    void name(Event& event) override {          \
        m_hits.push_back(#name);                \
        GameObjectEditorBase::name(event);      \
    }
    KEDT_COUNT(OnClose, wxCloseEvent)
    KEDT_COUNT(OnNewArchetype, wxCommandEvent)
    KEDT_COUNT(OnOpenArchetype, wxCommandEvent)
    KEDT_COUNT(OnSaveArchetype, wxCommandEvent)
    KEDT_COUNT(OnRemoveComponent, wxCommandEvent)
    KEDT_COUNT(OnAddComponent, wxCommandEvent)
#undef KEDT_COUNT
};

// Gives each test a fresh dialog under a frame that is never shown; the dialog stays hidden until
// a test shows it.
class GameObjectEditorBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Dialog Parent");
        m_dialog = new OpenDialog(m_frame);
        editortest::Yield();
    }
    void TearDown() override {
        m_frame->Destroy();
        editortest::Yield();
    }

    editortest::GameFolder m_folder;
    wxFrame* m_frame = nullptr;
    OpenDialog* m_dialog = nullptr;
};

TEST_F(GameObjectEditorBaseTest, SplitsFiveToFourWithTwoEqualComponentColumns) {
    EXPECT_EQ(m_dialog->GetTitle(), "Archetype Editor");
    EXPECT_EQ(m_dialog->GetSize(), wxSize(700, 600));
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_EQ(m_dialog->GetWindowStyleFlag() & wxDEFAULT_DIALOG_STYLE, wxDEFAULT_DIALOG_STYLE);
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect rect = m_dialog->GetScreenRect();
    EXPECT_NEAR(rect.x + rect.width / 2, screen.x + screen.width / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, screen.y + screen.height / 2, 2);

    // The component columns share the right area equally; the left column
    // takes 5 of 9 parts once the components' buttons fit in the other 4
    // (at 700 pixels the buttons' labels are wider: the left takes the rest).
    wxSizer* main = m_dialog->GetSizer();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetItemCount(), 2u);
    wxSizer* area = main->GetItem(size_t{1})->GetSizer();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->GetItemCount(), 2u);
    // The two widths cover the two ways the split is decided: at 700 the right area's minimum
    // width, at 1170 the proportion of 5 to 4.
    for (const int width : {700, 1170}) {
        SCOPED_TRACE(width);
        m_dialog->SetClientSize(width, 560);
        m_dialog->Layout();
        // The size_t picks the overload that takes an index; a plain 0 could also be a null window
        // or sizer pointer.
        const wxRect left = main->GetItem(size_t{0})->GetRect();
        const wxRect right = main->GetItem(size_t{1})->GetRect();
        EXPECT_EQ(left.width + right.width, width);
        EXPECT_EQ(left.height, 560);
        // At 1170 the right area gets 1170 * 4 / 9 = 520 and the left 650. At 700 the share would
        // be 311, which gives way to a larger minimum width.
        const int share = std::max(width * 4 / 9, area->GetMinSize().x);
        EXPECT_NEAR(right.width, share, 1);
        EXPECT_NEAR(area->GetItem(size_t{0})->GetRect().width, area->GetItem(size_t{1})->GetRect().width, 1);
        // Each list stands centred in its column over its button, which
        // spans the column but for the border.
        const wxRect attached = m_dialog->m_attachedList->GetRect();
        const wxRect available = m_dialog->m_availableList->GetRect();
        const wxRect column = area->GetItem(size_t{0})->GetRect();
        EXPECT_NEAR(attached.x + attached.width / 2, column.x + column.width / 2, 1);
        EXPECT_GT(attached.height, 400);
        EXPECT_EQ(attached.height, available.height);
        EXPECT_EQ(m_dialog->m_removeComponentButton->GetSize().x, column.width - 10);
        EXPECT_LT(attached.GetRight(), available.x);
        EXPECT_LT(m_dialog->m_archetypePanel->GetRect().GetRight(), attached.x);
        EXPECT_EQ(m_dialog->m_archetypePanel->GetSize().x, left.width);
        EXPECT_GT(m_dialog->m_archetypePanel->GetSize().y, 450);
    }
    // Were the minimum 520 or more, the loop would have tested the minimum twice and the
    // proportion not at all.
    EXPECT_LT(area->GetMinSize().x, 1170 * 4 / 9) << "the wide case is bound by the proportions";

    EXPECT_EQ(m_dialog->m_attachedLabel->GetLabel(), "Components Attached");
    EXPECT_EQ(m_dialog->m_availableLabel->GetLabel(), "Avaliable Components");
    EXPECT_EQ(m_dialog->m_removeComponentButton->GetLabel(), "Remove Component >");
    EXPECT_EQ(m_dialog->m_addComponentButton->GetLabel(), "< Add Component");
    const struct {
        wxBitmapButton* button;
        const char* tip;
    } buttons[] = {{m_dialog->m_newArchetypeButton, "New Archetype"},
                   {m_dialog->m_openArchetypeButton, "Open Archetype"},
                   {m_dialog->m_saveArchetypeButton, "Save Archetype"}};
    for (const auto& row : buttons) {
        EXPECT_EQ(row.button->GetToolTipText(), row.tip);
        EXPECT_TRUE(row.button->GetBitmap().IsOk()) << row.tip;
    }
    EXPECT_LT(m_dialog->m_newArchetypeButton->GetPosition().x, m_dialog->m_openArchetypeButton->GetPosition().x);
    EXPECT_LT(m_dialog->m_openArchetypeButton->GetPosition().x, m_dialog->m_saveArchetypeButton->GetPosition().x);
}

TEST_F(GameObjectEditorBaseTest, BothListsSortTheirItemsAndSelectSeveral) {
    for (wxListBox* list : {m_dialog->m_attachedList, m_dialog->m_availableList}) {
        EXPECT_EQ(list->GetCount(), 0u);
        // Appended out of alphabetical order, so reading them back sorted shows that the list did
        // the sorting.
        for (const char* name : {"Transform", "Body", "Model", "Camera"}) list->Append(name);
        const wxArrayString sorted = list->GetStrings();
        EXPECT_EQ(std::vector<wxString>(sorted.begin(), sorted.end()),
                  (std::vector<wxString>{"Body", "Camera", "Model", "Transform"}));
        // In a list with single selection the second call would replace the first, and the count
        // would be 1.
        list->SetSelection(0);
        list->SetSelection(2);
        wxArrayInt selected;
        EXPECT_EQ(list->GetSelections(selected), 2);
        EXPECT_TRUE(list->HasFlag(wxLB_EXTENDED));
    }
}

TEST_F(GameObjectEditorBaseTest, EveryButtonAndTheCloseRequestReachTheirHandlers) {
    // The casts give the braced list one element type; the loop cannot deduce one from
    // wxBitmapButton* and wxButton* mixed.
    for (wxButton* button : {static_cast<wxButton*>(m_dialog->m_newArchetypeButton),
                             static_cast<wxButton*>(m_dialog->m_openArchetypeButton),
                             static_cast<wxButton*>(m_dialog->m_saveArchetypeButton),
                             m_dialog->m_removeComponentButton, m_dialog->m_addComponentButton}) {
        // Command events travel up from the button to the dialog, so a handler bound at either
        // place is reached. As the event is made by hand, the dialog can stay hidden for this
        // part.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // The base's handler passes the close on: the dialog's own closing hides it.
    m_dialog->Show();
    editortest::Yield();
    m_dialog->Close();
    editortest::Yield();
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_EQ(m_dialog->m_hits, (std::vector<std::string>{"OnNewArchetype", "OnOpenArchetype", "OnSaveArchetype",
                                                           "OnRemoveComponent", "OnAddComponent", "OnClose"}));
}

}  // namespace
