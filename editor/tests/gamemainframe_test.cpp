/*
 * Drives the editor's main frame inside the test process and checks titles, questions, files,
 * viewports, selection and clipboard afterwards. A fixture joins three parts: the one frame
 * instance, a headless engine stepped by hand, and a prompter that answers the frame's questions
 * from a script. Start must come before anything that touches the frame or the engine, and Tick
 * then moves both by one frame. The later fixtures build on the first: one adds a level folder in
 * a temporary home, one play and edit mode, and on top of that one adds scripted keys and mouse.
 * User actions arrive as hand-made wx events or scripted input, so handlers run as they would for
 * a person.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/treectrl.h>
#include <wx/listctrl.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "editortest/otherwindow.h"
#include "editortest/toolbuttons.h"
#include "editortest/treelines.h"
#include "editortest/windowpixels.h"
#include "editortest/wxenvironment.h"
#include "enginetest/headlessengine.h"
#include "commandtargets.h"
#include "gamemainframe.h"
#include "delegate.h"
#include "performancecounter.h"
#include "testroad/scriptedinput.h"
#include "viewportcanvas.h"
#include "gameobjecteditor.h"
#include "popupwindow.h"
#include "prompter.h"
#include "selectioncommand.h"
#include "treesearch.h"
#include "transformcommand.h"
#include "testsupport/capture.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempdir.h"

#include "components/body.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "engine/factory.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"
#include "engine/game.h"
#include "scene/camera.h"
#include "scene/inode.h"

namespace {

// The pointer exists so that its initializer runs before the tests start, which registers the
// environment. GoogleTest takes ownership and deletes it, so nothing here may.
static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// Answers the frame's questions as told and keeps what was asked.
struct ScriptedPrompter : KEDT::Prompter {
    // Returns the same answer for every question until the test changes it. The record reads
    // caption, message and then a flag for each option in use, so a question with a Cancel button
    // ends in "|cancel" and tests can compare one string.
    KEDT::Answer Ask(wxWindow*, const wxString& message, const wxString& caption, bool withCancel,
                     KEDT::Icon icon) override {
        asked.push_back((caption + "|" + message + (withCancel ? "|cancel" : "") +
                         (icon == KEDT::Icon::Information ? "|information" : ""))
                            .ToStdString());
        return answer;
    }
    // Kept apart from the questions, so a message box does not change the question counts that
    // tests compare.
    void Inform(wxWindow*, const wxString& message, const wxString& caption) override {
        informed.push_back((caption + "|" + message).ToStdString());
    }
    // Takes the next scripted text, or cancels when none is left. That cancel also ends a frame
    // loop that asks again after a refused name, so a test cannot hang on too few answers. The
    // proposed text is recorded as the third part of the line.
    std::optional<wxString> AskText(wxWindow*, const wxString& message, const wxString& caption,
                                    const wxString& value) override {
        asked.push_back((caption + "|" + message + "|" + value).ToStdString());
        // The question is already recorded here, so a cancelled one still counts in the asked
        // list.
        if (texts.empty()) return std::nullopt;
        // Copied before the pop, which destroys the queue's own string.
        const std::string text = texts.front();
        texts.pop_front();
        return wxString::FromUTF8(text);
    }
    // Records the offered items after the message, joined by bars, so a test can check the whole
    // list at once. The choice is not used up: it answers later lists too until the test resets
    // it.
    std::optional<int> Choose(wxWindow*, const wxString& message, const wxString& caption,
                              const std::vector<wxString>& choices) override {
        std::string line = (caption + "|" + message).ToStdString();
        for (const wxString& item : choices) line += "|" + item.ToStdString();
        asked.push_back(line);
        return choice;
    }
    // A test that sets nothing declines the frame's questions.
    KEDT::Answer answer = KEDT::Answer::No;
    // The answer to a choice: an index, or nothing for Cancel.
    std::optional<int> choice;
    // The answers to the text questions in turn; none left: cancelled.
    std::deque<std::string> texts;
    std::vector<std::string> asked;
    std::vector<std::string> informed;
};

// The editor's frame on the engine as the program sets it up: the frame
// made and initialized, the engine (a recording device on a headless
// window) with the level "Sandbox" pending, then the frame bound to it.
class GameMainFrameTest : public ::testing::Test {
protected:
    // Brings everything up in the order the parts need: prompter before the frame can ask, frame
    // before the engine, binding last. The device and the level directory are read from the
    // members, so a derived fixture must set them before this call.
    void Start(bool startBeep = false) {
        m_engine.reset();
        KEDT::SetPrompter(&m_prompter);
        m_frame = KEDT::GameMainFrame::Instance();
        m_frame->Initialize();
        // The callback below changes the launch options while the engine is being made. An empty
        // directory leaves the engine's own setting alone, so tests without a level folder see the
        // default one.
        enginetest::HeadlessOptions options;
        options.firstLevel = "Sandbox";
        options.device = m_device;
        options.beforeGame = [startBeep, this](KENG::Engine& engine) {
            engine.m_launchOptions.startBeep = startBeep;
            if (!m_levelDirectory.empty()) engine.m_launchOptions.levelDirectory = KUTL::Path(m_levelDirectory);
        };
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        // Needs both the initialized frame and a living engine, hence its place after the two.
        m_frame->BindToEngine();
        // The test ticks by hand.
        m_frame->GetTicker().SetRunning(false);
    }
    // Takes things down in reverse: the frame first, while the engine it is bound to still lives,
    // then the engine, then the prompter. A test that has closed the frame itself must set m_frame
    // to null, or this would call Destroy on a deleted window.
    void TearDown() override {
        if (m_frame) {
            // Destroying a top-level window only queues its deletion. The following Yield lets it
            // happen, so the check for a remaining instance sees the final state.
            m_frame->Destroy();
            editortest::Yield();
        }
        EXPECT_EQ(KEDT::GameMainFrame::Existing(), nullptr);
        m_engine.reset();
        // The prompter is a member of this fixture and dies with it, so the registered pointer
        // must go first.
        KEDT::SetPrompter(nullptr);
    }
    // One tick as the ticker runs it.
    void Tick(float dt = 1.0f / 60.0f) {
        // The frame acts both before and after the engine's step. What the engine reads during a
        // step can therefore reach the frame's Update no sooner than the next tick.
        m_frame->Update(dt);
        m_engine->Step(dt);
        m_frame->PostUpdate(dt);
    }
    // Valid only after Start; before it, m_engine is null. The first star reaches the headless
    // engine, the arrow the engine inside it, the outer star the game.
    KENG::Game& Game() { return *(*m_engine)->GetGame(); }

    // Declared first, so it is made before the other members and outlives the engine and the
    // prompter.
    editortest::GameFolder m_folder;
    enginetest::Device m_device = enginetest::Device::Recording;
    // The levels folder given as "-d" when set.
    std::string m_levelDirectory;
    ScriptedPrompter m_prompter;
    // Not owned: wx deletes the frame once it is destroyed. Null means that no frame is left for
    // TearDown.
    KEDT::GameMainFrame* m_frame = nullptr;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
};

// Two marks in a row must give one star and two clears must not eat a letter of the name, so the
// title may not be built by blindly adding or cutting a character.
TEST_F(GameMainFrameTest, TitleFollowsTheLevelAndOneStarMarksUnsavedChanges) {
    Start();
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Sandbox");
    m_frame->MarkDirty();
    m_frame->MarkDirty();
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Sandbox*");
    // A load that begins while dirty: the new level's name keeps the star.
    Game().m_pendingLevel = "Valhalla";
    // Invoked by hand, so the title is checked at the moment a load begins, without loading
    // anything. The new name comes from the pending level set just above.
    Game().m_levelLoadingSignal.Invoke();
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Valhalla*");
    m_frame->ClearDirty();
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Valhalla");
    m_frame->ClearDirty();
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Valhalla");
}

// Goes through the close question twice, first with Cancel, then with No. Cancel must leave the
// frame, the unsaved mark and the star as they were.
TEST_F(GameMainFrameTest, ClosingAsksOnlyAboutUnsavedChangesAndCancelKeepsTheEditor) {
    Start();
    m_frame->MarkDirty();
    m_prompter.answer = KEDT::Answer::Cancel;
    // Close returns false when the handler vetoes it.
    EXPECT_FALSE(m_frame->Close());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0],
              "Unsaved Changes Detected!|There are unsaved changes to this level. Do you want to save?|cancel");
    // A deletion queued in spite of the veto would be carried out here, so the check after it
    // proves that the frame really stays.
    editortest::Yield();
    ASSERT_EQ(KEDT::GameMainFrame::Existing(), m_frame);
    EXPECT_TRUE(m_frame->IsDirty());
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Sandbox*");

    m_prompter.answer = KEDT::Answer::No;
    EXPECT_TRUE(m_frame->Close());
    EXPECT_EQ(m_prompter.asked.size(), 2u);
    editortest::Yield();
    EXPECT_EQ(KEDT::GameMainFrame::Existing(), nullptr);
    // The frame is deleted by now; null keeps TearDown from destroying it a second time.
    m_frame = nullptr;
}

TEST_F(GameMainFrameTest, CleanLevelClosesWithoutAQuestion) {
    Start();
    EXPECT_TRUE(m_frame->Close());
    EXPECT_TRUE(m_prompter.asked.empty());
    editortest::Yield();
    EXPECT_EQ(KEDT::GameMainFrame::Existing(), nullptr);
    m_frame = nullptr;
}

// Walks through the notebook pages by index. Entering page 3 must make the camera, leaving it must
// remove it, a change between two other pages must not bring it back, and entering again must make
// a new one.
TEST_F(GameMainFrameTest, TheParticlesPageMakesThePreviewCameraAndAnyPageChangeRemovesIt) {
    Start();
    ASSERT_NE(m_engine->GetDevice(), nullptr);
    EXPECT_FALSE(KEDT::GameMainFrame::GetPreviewCamera());
    // SetSelection sends the page events that the frame reacts to; ChangeSelection would switch
    // the page silently.
    m_frame->GetEditorNotebook()->SetSelection(3);
    EXPECT_TRUE(m_frame->InParticleMode());
    ASSERT_TRUE(KEDT::GameMainFrame::GetPreviewCamera());
    KelvoGFX::DXDevice* device = m_engine->GetDevice();
    EXPECT_EQ(KEDT::GameMainFrame::GetPreviewCamera()->GetViewport(),
              (KelvoGFX::Viewport{0, 0, device->GetWindowWidth(), device->GetWindowHeight()}));
    KUTL::KelvoPointer<KelvoGFX::Camera> camera = KEDT::GameMainFrame::GetPreviewCamera().DynamicCast<KelvoGFX::Camera>();
    ASSERT_TRUE(camera);
    // In two's complement -1 has all bits set, so the camera's mask leaves no layer out.
    EXPECT_EQ(camera->GetLayerMask(), -1);
    EXPECT_EQ(camera->m_position, KMAT::Vector3(200.0f, 0.0f, 200.0f));
    EXPECT_EQ(camera->m_target, KMAT::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera->m_up, KMAT::Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    m_frame->GetEditorNotebook()->SetSelection(1);
    EXPECT_FALSE(m_frame->InParticleMode());
    EXPECT_FALSE(KEDT::GameMainFrame::GetPreviewCamera());
    m_frame->GetEditorNotebook()->SetSelection(2);
    EXPECT_FALSE(KEDT::GameMainFrame::GetPreviewCamera());
    m_frame->GetEditorNotebook()->SetSelection(3);
    EXPECT_TRUE(KEDT::GameMainFrame::GetPreviewCamera());
}


// Four ticks contain two loads, the first level and a reload of the same one. Two bells prove that
// a reload counts and that ticks without a load ring nothing.
TEST_F(GameMainFrameTest, StartBeepRingsOncePerCompletedLevelLoad) {
    Start(true);
    // Captures standard output from here on, after Start, so text printed during start-up is not
    // part of the count.
    testsupport::CaptureFd out(1);
    Tick();  // the first level loads
    Tick();
    Game().m_pendingLevel = "Sandbox";
    Tick();
    Tick();
    const std::string text = out.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\a'), 2) << text;
}

// The counterpart to the test above: the same first load, with the option off, must print no bell.
TEST_F(GameMainFrameTest, NoBellWithoutTheOption) {
    Start(false);
    testsupport::CaptureFd out(1);
    Tick();
    Tick();
    const std::string text = out.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\a'), 0);
}

TEST_F(GameMainFrameTest, TheFirstLoadedLevelClosesTheSplashAndShowsTheFrame) {
    Start();
    ASSERT_NE(m_frame->GetSplash(), nullptr);
    // The events of the hidden realisation arrive before the first tick.
    editortest::Yield(10);
    // Looks at the screen by window title, which also catches a frame that was shown by the
    // toolkit rather than by the editor's own call.
    EXPECT_FALSE(editortest::TopLevelWindowViewable("Vey Reactor - Sandbox"));
    Tick();
    editortest::Yield(10);
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_TRUE(editortest::TopLevelWindowViewable("Vey Reactor - Sandbox"));
    EXPECT_EQ(m_frame->GetSplash(), nullptr);
}

// The frame must cope with a splash that is already gone when the first level loads, since the
// user can click it away.
TEST_F(GameMainFrameTest, ASplashClosedByAClickBeforeTheLevelLoadsIsNotClosedAgain) {
    Start();
    // The weak reference turns null when the window is deleted, so the test can watch the splash
    // go without holding a dangling pointer.
    wxWeakRef<wxWindow> splash = m_frame->GetSplash();
    ASSERT_TRUE(splash);
    // The splash screen closes itself on a click on its picture.
    wxWindow* picture = splash->GetChildren().empty() ? splash.get() : splash->GetChildren().front();
    // The click goes to the child that shows the picture when there is one, because that is the
    // window a real click would hit.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(picture);
    picture->ProcessWindowEvent(click);
    editortest::Yield();
    EXPECT_FALSE(splash);
    // The level loads now, and the frame must still show itself although there is no splash left
    // to close.
    Tick();
    EXPECT_TRUE(m_frame->IsShown());
}

// Covers the whole recipe of the spawner: tag, colour, layers, scale, rotation and physics body.
// It also checks that the pose survives the physics steps and that a second request changes
// nothing.
TEST_F(GameMainFrameTest, TheSpawnerIsMadeOnceAtTheOriginAsARedUnsavedGizmoWithABody) {
    Start();
    Tick();  // the first level loads
    EXPECT_FALSE(m_frame->FindSpawnerEntity());
    KUTL::KelvoPointer<KENG::Entity> spawner = m_frame->CreateSpawnerEntity();
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->m_name, "SpawnerEntity");
    EXPECT_TRUE(spawner->HasTag("noserialize"));
    EXPECT_EQ(m_frame->FindSpawnerEntity().Get(), spawner.Get());

    KUTL::KelvoPointer<KENG::Model> model = spawner->GetComponent<KENG::Model>();
    ASSERT_TRUE(model);
    KelvoGFX::iNode* node = model->m_node;
    ASSERT_NE(node, nullptr);
    // Guards the loop below, which takes child 0 without asking.
    ASSERT_GT(node->GetChildCount(), 0u);
    // The colour, opacity and layers reach the model's children too.
    for (KelvoGFX::iNode* each : {node, node->GetChild(0)}) {
        EXPECT_EQ(each->GetColor(), KMAT::Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(each->GetOpacity(), 1.0f);
        // 0x201 is 0x200 plus 1, so layer bits 9 and 0 are set.
        EXPECT_EQ(each->GetLayerMask(), 0x201);
    }
    KUTL::KelvoPointer<KENG::Transform> transform = spawner->GetTransform();
    EXPECT_EQ(transform->GetScale(), KMAT::Vector3(30.0f, 30.0f, 30.0f));
    EXPECT_EQ(transform->GetTranslation(), KMAT::Vector3(0.0f, 0.0f, 0.0f));
    KMAT::Vector3 up(1.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    KMAT::Quaternion rotation;
    // The expected rotation comes from the axes rather than from typed numbers, which allows the
    // exact comparison below.
    rotation.FromAxes(up, forward, true);
    EXPECT_EQ(transform->GetRotation(), rotation);
    KUTL::KelvoPointer<KENG::Body> body = spawner->GetComponent<KENG::Body>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->m_shapeName, "sphere");
    ASSERT_NE(body->GetRigidBody(), nullptr);
    // The body keeps the spawner's pose through the next frames.
    Tick();
    Tick();
    EXPECT_EQ(transform->GetRotation(), rotation);
    EXPECT_EQ(transform->GetTranslation(), KMAT::Vector3(0.0f, 0.0f, 0.0f));

    // A second one is never made, and the first stays as it was.
    transform->SetTranslation(KMAT::Vector3(5.0f, 0.0f, 0.0f));
    // The second request returns null instead of the existing spawner. The move to x = 5 just
    // before shows whether the first was reset: a reset would put it back at 0.
    EXPECT_FALSE(m_frame->CreateSpawnerEntity());
    EXPECT_EQ(m_frame->FindSpawnerEntity().Get(), spawner.Get());
    EXPECT_EQ(transform->GetTranslation(), KMAT::Vector3(5.0f, 0.0f, 0.0f));
}

// Sends the iconize events directly, so the result does not depend on a window manager that really
// minimises. The pop-up is hidden through its alpha, 0 for hidden and 255 for shown.
TEST_F(GameMainFrameTest, MinimisingHidesThePopUpAndRestoringShowsIt) {
    Start();
    wxIconizeEvent minimised(m_frame->GetId(), true);
    minimised.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(minimised);
    EXPECT_TRUE(m_frame->GetPopUp()->IsMinimised());
    EXPECT_EQ(m_frame->GetPopUp()->GetAlpha(), 0);
    wxIconizeEvent restored(m_frame->GetId(), false);
    restored.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(restored);
    EXPECT_FALSE(m_frame->GetPopUp()->IsMinimised());
    EXPECT_EQ(m_frame->GetPopUp()->GetAlpha(), 255);
}

using editortest::Click;
using editortest::FindByToolTip;
using editortest::TreeLines;

// A selection target that does nothing, so a selection command can be pushed, undone and redone
// without changing the frame's own selection.
struct NoSelection : KEDT::SelectionTarget {
    void SetSelection(const std::vector<KUTL::KelvoPointer<KENG::Entity>>&) override {}
    void ClearInspector() override {}
    void InspectEntity(const KUTL::KelvoPointer<KENG::Entity>&) override {}
};

// Opens the dialog through its button and ends it from inside its own event loop. The archetype
// made for the session must be gone from the factory afterwards.
TEST_F(GameMainFrameTest, TheArchetypeEditorShowsAFreshArchetypeModallyAndEndsWithoutOne) {
    Start();
    wxWindow* button = FindByToolTip(m_frame, "Open Archetype Editor");
    ASSERT_NE(button, nullptr);
    KEDT::GameObjectEditor* dialog = m_frame->GetArchetypeEditor();
    KENG::Factory& factory = KENG::g_engine->m_factory;
    uint32_t archetype = 0;
    bool modal = false;
    // Ended as Escape ends it: without a close request.
    wxTheApp->CallAfter([&] {
        modal = dialog->IsModal();
        // Only the id is kept, since the object is expected to be gone by the time the test looks
        // for it.
        if (dialog->GetArchetype()) archetype = dialog->GetArchetype()->m_objectID;
        // EndModal ends the loop without sending a close event, so clean-up tied only to closing
        // would be missed; this path must remove the archetype too.
        dialog->EndModal(wxID_CANCEL);
    });
    // Blocks while the dialog is modal. The function queued above runs inside that modal loop and
    // ends it; without it the click would not return. Its references to the locals stay valid for
    // the same reason.
    Click(button);
    EXPECT_TRUE(modal);
    ASSERT_NE(archetype, 0u);
    EXPECT_FALSE(factory.FindObject(archetype)) << "no archetype left behind";
    EXPECT_FALSE(dialog->IsShown());
}

// Uses two kinds of command to separate the rules: a selection step moves the buttons but leaves
// the level unchanged, while a rotation step marks it dirty on undo and again on redo.
TEST_F(GameMainFrameTest, UndoAndRedoButtonsFollowTheQueueAndOnlyLevelChangesMarkDirty) {
    Start();
    wxWindow* undo = FindByToolTip(m_frame, "Undo");
    wxWindow* redo = FindByToolTip(m_frame, "Redo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_FALSE(redo->IsEnabled());

    NoSelection selection;
    m_frame->GetCommandQueue().Push(new KEDT::SelectionCommand(selection));
    EXPECT_TRUE(undo->IsEnabled());
    Click(undo);
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_TRUE(redo->IsEnabled());
    EXPECT_FALSE(m_frame->IsDirty());  // a selection is no change to the level
    Click(redo);
    EXPECT_FALSE(m_frame->IsDirty());

    auto* rotation = new KEDT::RotationCommand();
    // The three lists run in parallel: each entity needs one rotation before and one after at the
    // same index.
    rotation->m_entities.push_back((*m_engine)->CreateEntity("Turned"));
    rotation->m_before.emplace_back();
    rotation->m_after.emplace_back();
    m_frame->GetCommandQueue().Push(rotation);
    // A new command drops what could have been redone, so the redo button goes grey.
    EXPECT_FALSE(redo->IsEnabled());
    Click(undo);
    EXPECT_TRUE(m_frame->IsDirty());
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Sandbox*");
    // Cleared between the two clicks, so that the redo has to set the mark by itself.
    m_frame->ClearDirty();
    Click(redo);
    EXPECT_TRUE(m_frame->IsDirty());
}

// The frame on a level folder and a home of its own, editing "Empty" with a
// change unsaved; the menu's commands sent as the menu sends them.
class SaveCommandsTest : public GameMainFrameTest {
protected:
    // Points HOME at the temporary folder so that history copies land below it, where
    // HistoryCopies looks, and not in the user's documents. The level directory is set here
    // because Start reads it later.
    SaveCommandsTest() : m_home("HOME", m_temp.Str().c_str()), m_xdg("XDG_DOCUMENTS_DIR", nullptr) {
        std::filesystem::create_directories(m_temp / "Levels");
        m_levelDirectory = (m_temp / "Levels").string();
    }
    void StartOnEmpty() {
        Start();
        // One set of level data is the state in which saving works. Tests that need a refused
        // write add a second set.
        Game().m_levelData.emplace_back();
        Game().m_pendingLevel = "Empty";
        Game().m_levelLoadingSignal.Invoke();
        // No tick runs in this helper, so the pending name is taken back by hand. Otherwise a
        // later tick would start loading it, and tests that check for no pending level would fail.
        Game().m_pendingLevel.clear();
        m_frame->MarkDirty();
        ASSERT_EQ(m_frame->GetTitle(), "Vey Reactor - Empty*");
    }
    // Finds the item by its label and sends its id to the frame. An unknown label fails the test
    // but returns only from this helper, so the caller goes on.
    void Menu(const char* item) {
        const int id = m_frame->GetMenuBar()->FindMenuItem("File", item);
        ASSERT_NE(id, wxNOT_FOUND) << item;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }
    // Each level has a folder of its own name: "Canyon" becomes Levels/Canyon/Canyon.xml.
    std::filesystem::path Level(const std::string& name) const { return m_temp / "Levels" / name / (name + ".xml"); }
    // Counts the entries in the level's history folder. A folder that does not exist counts as 0,
    // which is how a save without a history copy shows.
    size_t HistoryCopies(const std::string& name) const {
        const std::filesystem::path folder = m_temp / "Documents/Norwick/Vey/Level_History" / name;
        if (!std::filesystem::is_directory(folder)) return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    // Must stay ahead of the two environment members: m_home reads its path while it is
    // constructed, and the folder outlives them.
    testsupport::TempDir m_temp;
    testsupport::ScopedEnv m_home;
    testsupport::ScopedEnv m_xdg;
};

// The name "Empty" is refused for a save, so the script needs two texts: the first brings the
// information box, the second is accepted. That makes two questions and one message.
TEST_F(SaveCommandsTest, SavingEmptyAsksForANameUntilOneIsAcceptedThenSavesWithAHistoryCopy) {
    StartOnEmpty();
    m_prompter.texts = {"Empty", "Canyon"};
    Menu("Save");
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0], "Save Level|Enter the level name|NewLevelName");
    ASSERT_EQ(m_prompter.informed.size(), 1u);
    EXPECT_EQ(m_prompter.informed[0].substr(0, 19), "Invalid Level Name|");
    EXPECT_TRUE(std::filesystem::exists(Level("Canyon")));
    // A refused name must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(Level("Empty")));
    EXPECT_EQ(HistoryCopies("Canyon"), 1u);
    EXPECT_FALSE(m_frame->IsDirty());
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Canyon");
    ASSERT_FALSE(m_frame->GetPopUp()->GetState().GetMessages().empty());
    EXPECT_EQ(m_frame->GetPopUp()->GetState().GetMessages().back().kind, KEDT::PopUpMessage::kSaved);

    // Now named, the next save asks nothing.
    m_frame->MarkDirty();
    Menu("Save");
    // Still two questions in total, so the second save took the name from the first.
    EXPECT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_FALSE(m_frame->IsDirty());
}

// The level is clean beforehand, so no star disappears on saving. The title must change for the
// name alone, not as a side effect of clearing the mark.
TEST_F(SaveCommandsTest, AnUnchangedEmptySavedUnderANameTakesThatNameInTheTitle) {
    StartOnEmpty();
    m_frame->ClearDirty();
    m_prompter.texts = {"Canyon"};
    Menu("Save");
    EXPECT_TRUE(std::filesystem::exists(Level("Canyon")));
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Canyon");
}

// Unlike a plain save, this writes under the new name but goes on editing the old one: the title
// stays "Empty", yet the change counts as saved.
TEST_F(SaveCommandsTest, SaveAsWritesACopyAndKeepsTheEditedNameWithoutAHistoryCopy) {
    StartOnEmpty();
    m_prompter.texts = {"Copy"};
    Menu("Save As...");
    EXPECT_TRUE(std::filesystem::exists(Level("Copy")));
    EXPECT_EQ(HistoryCopies("Copy"), 0u);
    EXPECT_FALSE(m_frame->IsDirty());
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - Empty");

    // Cancelled, nothing is written and the change stays unsaved.
    m_frame->MarkDirty();
    // The only scripted text was used by the first call, so this name question is cancelled.
    Menu("Save As...");
    EXPECT_TRUE(m_frame->IsDirty());
    // One entry, the folder of "Copy": neither "Empty" nor the cancelled call has written
    // anything.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_temp / "Levels"), {}), 1);
}

// Answers Yes three times with different outcomes: name cancelled, write refused, written. The
// first two must veto the close, since closing then would lose the level's changes.
TEST_F(SaveCommandsTest, YesToTheCloseQuestionClosesOnlyOnceTheLevelIsWritten) {
    StartOnEmpty();
    m_prompter.answer = KEDT::Answer::Yes;
    // The name question cancelled.
    EXPECT_FALSE(m_frame->Close());
    editortest::Yield();
    ASSERT_EQ(KEDT::GameMainFrame::Existing(), m_frame);
    EXPECT_TRUE(m_frame->IsDirty());

    // A level the game refuses to write (two sets of level data).
    Game().m_levelData.emplace_back();
    m_prompter.texts = {"Canyon"};
    EXPECT_FALSE(m_frame->Close());
    editortest::Yield();
    ASSERT_EQ(KEDT::GameMainFrame::Existing(), m_frame);
    EXPECT_FALSE(std::filesystem::exists(Level("Canyon")));
    // The refused write is reported in the pop-up, not in a message box.
    EXPECT_EQ(m_frame->GetPopUp()->GetState().GetMessages().back().kind, KEDT::PopUpMessage::kError);

    // Written, the editor closes.
    Game().m_levelData.pop_back();
    m_prompter.texts = {"Canyon"};
    EXPECT_TRUE(m_frame->Close());
    EXPECT_TRUE(std::filesystem::exists(Level("Canyon")));
    editortest::Yield();
    EXPECT_EQ(KEDT::GameMainFrame::Existing(), nullptr);
    m_frame = nullptr;
}

}  // namespace

namespace {

// A check item of the viewport's pop-up menu chosen with the check state.
void Choose(KEDT::GameMainFrame* frame, const wxString& label, bool checked = false) {
    // Looks in the frame's pop-up menu without opening it. As in the other helpers, a missing
    // label ends only this function.
    const int id = frame->GetContextMenu()->FindItem(label);
    ASSERT_NE(id, wxNOT_FOUND) << label;
    wxCommandEvent choice(wxEVT_MENU, id);
    // A hand-made event does not toggle the item, so the wanted state travels in the event's
    // integer, where wxCommandEvent::IsChecked reads it.
    choice.SetInt(checked ? 1 : 0);
    choice.SetEventObject(frame);
    frame->ProcessWindowEvent(choice);
}

bool SameRect(const KelvoGFX::Viewport& a, const KelvoGFX::Viewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Starts with the first level loaded, which leaves the editor in play mode: "Enter Game" is
// disabled until a test switches to edit mode.
class PlayModeTest : public GameMainFrameTest {
protected:
    void SetUp() override {
        Start();
        Tick();
        m_graphics = (*m_engine)->GetSystem<KENG::Graphics>().Get();
        ASSERT_NE(m_graphics, nullptr);
        m_enterGame = FindByToolTip(m_frame, "Enter Game");
        m_enterEditor = FindByToolTip(m_frame, "Enter Editor");
        // This tooltip changes to "Disable Time Warp" while the warp is on, so the button is
        // looked up once here and its pointer kept.
        m_timeWarp = FindByToolTip(m_frame, "Enable Time Warp");
        ASSERT_TRUE(m_enterGame && m_enterEditor && m_timeWarp);
    }
    // Finds the speed list among the siblings of the time warp button by its 20 entries. Adding or
    // removing a speed means changing the number here, or the result is null.
    wxComboBox* TimeWarpList() {
        for (wxWindow* child : m_timeWarp->GetParent()->GetChildren())
            if (auto* combo = dynamic_cast<wxComboBox*>(child); combo && combo->GetCount() == 20) return combo;
        return nullptr;
    }

    // The engine owns the graphics system and the frame owns the buttons; these pointers are good
    // only between SetUp and TearDown.
    KENG::Graphics* m_graphics = nullptr;
    wxWindow* m_enterGame = nullptr;
    wxWindow* m_enterEditor = nullptr;
    wxWindow* m_timeWarp = nullptr;
};

// Switches to edit mode and back and compares the whole state on each side. In edit mode the world
// is paused and the editor viewport takes the full area; in play mode the game viewport takes the
// graphics size and the editor camera is off.
TEST_F(PlayModeTest, EditModeAndPlayModeSwitchTheButtonsTheViewportsAndThePause) {
    // An unusual rectangle, so a viewport copied from it cannot be mistaken for one that starts at
    // 0, 0.
    m_graphics->m_fullArea = KelvoGFX::Viewport{4, 8, 300, 200};
    EXPECT_FALSE(m_enterGame->IsEnabled());
    Click(m_enterEditor);
    EXPECT_TRUE(m_enterGame->IsEnabled());
    EXPECT_FALSE(m_enterEditor->IsEnabled());
    EXPECT_TRUE(m_timeWarp->IsEnabled());
    EXPECT_TRUE((*m_engine)->m_paused);
    EXPECT_EQ(m_graphics->m_viewMode, 1);
    EXPECT_TRUE(SameRect(m_graphics->m_gameViewport, {0, 0, 0, 0}));
    EXPECT_TRUE(SameRect(m_graphics->m_editorViewport, {4, 8, 300, 200}));
    EXPECT_TRUE(m_frame->GetCamera()->IsEnabled());

    // Set away from 1 on purpose: entering the game must bring normal speed back.
    m_frame->GetTicker().SetTimeScale(0.5f);
    Click(m_enterGame);
    EXPECT_FALSE(m_enterGame->IsEnabled());
    EXPECT_TRUE(m_enterEditor->IsEnabled());
    EXPECT_FALSE(m_timeWarp->IsEnabled());
    EXPECT_FALSE((*m_engine)->m_paused);
    EXPECT_FALSE(m_frame->InTimeWarp());
    EXPECT_FLOAT_EQ(m_frame->GetTicker().GetTimeScale(), 1.0f);
    EXPECT_EQ(m_graphics->m_viewMode, 0);
    EXPECT_TRUE(SameRect(m_graphics->m_gameViewport, {0, 0, m_graphics->m_width, m_graphics->m_height}));
    EXPECT_TRUE(SameRect(m_graphics->m_editorViewport, {0, 0, 0, 0}));
    EXPECT_FALSE(m_frame->GetCamera()->IsEnabled());
}

// Turns the warp on and off for each text. "0.5" and "2.0" are taken as they stand, while "fast"
// and "0" both read as 0: the scale becomes 0 and the list shows "1.0".
TEST_F(PlayModeTest, TheTimeWarpRunsTheEditedWorldAtTheListedSpeed) {
    Click(m_enterEditor);
    wxComboBox* list = TimeWarpList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetString(9), "1.0");
    struct Case {
        const char* text;
        float scale;
        bool normalSpeedShown;
    } cases[] = {{"0.5", 0.5f, false}, {"2.0", 2.0f, false}, {"fast", 0.0f, true}, {"0", 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        list->SetValue(c.text);
        Click(m_timeWarp);
        EXPECT_TRUE(m_frame->InTimeWarp());
        EXPECT_FALSE((*m_engine)->m_paused);
        EXPECT_EQ(m_timeWarp->GetToolTipText(), "Disable Time Warp");
        EXPECT_FLOAT_EQ(m_frame->GetTicker().GetTimeScale(), c.scale);
        EXPECT_EQ(list->GetValue() == "1.0", c.normalSpeedShown);
        // The second click ends the warp, so the next case starts from a paused world with the
        // warp off.
        Click(m_timeWarp);
        EXPECT_FALSE(m_frame->InTimeWarp());
        EXPECT_TRUE((*m_engine)->m_paused);
        EXPECT_EQ(m_timeWarp->GetToolTipText(), "Enable Time Warp");
    }
    // Enter with a text that reads as 0 shows "1.0" and keeps the speed.
    m_frame->GetTicker().SetTimeScale(0.3f);
    list->SetValue("0");
    // Enter takes another path than the button: there a text reading as 0 sets the scale to 0,
    // here the 0.3 set above stays.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, list->GetId());
    enter.SetEventObject(list);
    list->ProcessWindowEvent(enter);
    EXPECT_FLOAT_EQ(m_frame->GetTicker().GetTimeScale(), 0.3f);
    EXPECT_EQ(list->GetValue(), "1.0");
}

TEST_F(PlayModeTest, TheOmniViewSplitsTheEditorViewportAndGivesItsLeftHalfToTheEditorCamera) {
    // The odd width shows the rounding. 301 halves to 150, so the editor gets x 10 to 159 and the
    // game x 160 to 309, and the last column belongs to neither.
    m_graphics->m_fullArea = KelvoGFX::Viewport{10, 20, 301, 200};
    Click(m_enterEditor);
    Choose(m_frame, "Show Omni-View", true);
    EXPECT_TRUE(m_frame->InOmniView());
    EXPECT_EQ(m_graphics->m_viewMode, 2);
    EXPECT_TRUE(SameRect(m_graphics->m_gameViewport, {160, 20, 150, 200}));
    EXPECT_TRUE(SameRect(m_graphics->m_editorViewport, {10, 20, 150, 200}));
    EXPECT_TRUE(SameRect(m_frame->GetCamera()->GetViewport(), {10, 20, 150, 200}));
    // Play mode keeps the split while it is on.
    Click(m_enterGame);
    EXPECT_EQ(m_graphics->m_viewMode, 2);
    Choose(m_frame, "Show Omni-View", false);
    // Ending the split while playing goes straight to the play layout, mode 0 with the full game
    // viewport, and not back to the edit mode in which the split began.
    EXPECT_EQ(m_graphics->m_viewMode, 0);
    EXPECT_TRUE(SameRect(m_graphics->m_gameViewport, {0, 0, m_graphics->m_width, m_graphics->m_height}));
}

// Runs two presets and the reset one after another, so each has to undo what the previous one set.
// The menu's check marks are compared as well, because they must follow changes that were not made
// by clicking them.
TEST_F(PlayModeTest, PresetsSetEveryViewModeAndTheirChecksAndOnlyThePresetsLeavePlayMode) {
    KEDT::EditorCamera& camera = m_frame->GetEditorCamera();
    Choose(m_frame, "Preset: Dual Screen");
    EXPECT_TRUE(m_enterGame->IsEnabled());  // edit mode first
    EXPECT_TRUE(m_frame->InOmniView());
    EXPECT_TRUE(m_frame->IsHighlighting());
    EXPECT_EQ(camera.m_showCheckpoints, 1);
    EXPECT_FALSE(m_graphics->m_showPrivateLayers);
    EXPECT_FALSE(m_graphics->m_showShip);
    EXPECT_EQ(camera.m_previewMode, 0);
    wxMenu* menu = m_frame->GetContextMenu();
    EXPECT_TRUE(menu->IsChecked(menu->FindItem("Show Omni-View")));
    EXPECT_FALSE(menu->IsChecked(menu->FindItem("Show HUD")));

    Choose(m_frame, "Preset: Cinematic");
    EXPECT_EQ(camera.m_previewMode, 1);
    EXPECT_FALSE(m_frame->IsHighlighting());
    EXPECT_FALSE(m_frame->InOmniView());
    EXPECT_EQ(camera.m_showCheckpoints, 0);
    // Mode 1 and not 0: the preset has switched the split off but stays in edit mode.
    EXPECT_EQ(m_graphics->m_viewMode, 1);  // the split undone in edit mode
    EXPECT_TRUE(menu->IsChecked(menu->FindItem("Show Ship Preview")));
    EXPECT_FALSE(menu->IsChecked(menu->FindItem("Show Checkpoints")));

    Click(m_enterGame);
    // The reset restores the view settings without leaving play mode, so the mode falls back to 0.
    Choose(m_frame, "Reset View Modes");
    EXPECT_FALSE(m_enterGame->IsEnabled());  // still playing
    EXPECT_TRUE(m_frame->IsHighlighting());
    EXPECT_TRUE(m_graphics->m_showPrivateLayers);
    EXPECT_TRUE(m_graphics->m_showShip);
    EXPECT_EQ(camera.m_showCheckpoints, 1);
    EXPECT_EQ(camera.m_previewMode, 0);
    EXPECT_FALSE(m_frame->InOmniView());
    EXPECT_EQ(m_graphics->m_viewMode, 0);
}

// First checks that the gizmos start with the values the controls show, then changes the grid size
// and the grid drawing through the controls.
TEST_F(PlayModeTest, TheGridAndSnappingControlsReachTheGizmos) {
    const KEDT::GizmoMaster& gizmos = m_frame->GetGizmoMaster();
    EXPECT_FLOAT_EQ(m_frame->GetGridSize(), 25.0f);
    EXPECT_FLOAT_EQ(gizmos.m_gridSize, 25.0f);
    EXPECT_TRUE(gizmos.m_drawGrid);
    EXPECT_TRUE(gizmos.m_snapTranslation);
    EXPECT_FLOAT_EQ(gizmos.m_rotationStep, 15.0f);
    EXPECT_FALSE(gizmos.m_snapRotation);
    EXPECT_EQ(gizmos.m_gridDepth, 1);

    wxChoice* sizes = nullptr;
    wxCheckBox* drawGrid = nullptr;
    // The controls have no names to look up, so the size list is known by its 8 entries and the
    // check box by its label. Changing either in the frame means changing it here.
    for (wxWindow* child : m_timeWarp->GetParent()->GetChildren()) {
        if (auto* choice = dynamic_cast<wxChoice*>(child); choice && choice->GetCount() == 8) sizes = choice;
        if (auto* check = dynamic_cast<wxCheckBox*>(child); check && check->GetLabel() == "DrawGrid") drawGrid = check;
    }
    ASSERT_TRUE(sizes && drawGrid);
    sizes->SetStringSelection("1.5625");
    // SetStringSelection changes the control without sending an event, so the frame hears of the
    // choice only through this one.
    wxCommandEvent chosen(wxEVT_CHOICE, sizes->GetId());
    chosen.SetEventObject(sizes);
    sizes->ProcessWindowEvent(chosen);
    EXPECT_FLOAT_EQ(m_frame->GetGridSize(), 1.5625f);
    EXPECT_FLOAT_EQ(gizmos.m_gridSize, 1.5625f);
    drawGrid->SetValue(false);
    // Same here: SetValue sends nothing, so the event has to follow it.
    wxCommandEvent unticked(wxEVT_CHECKBOX, drawGrid->GetId());
    unticked.SetEventObject(drawGrid);
    drawGrid->ProcessWindowEvent(unticked);
    EXPECT_FALSE(gizmos.m_drawGrid);
}

// Places the spawner with the mouse at the viewport's centre, where the hit point can be worked
// out by hand.
TEST_F(PlayModeTest, TheSpawnerGoesToTheGroundPointUnderTheMouseWhilePhysicsIsPaused) {
    Click(m_enterEditor);
    KEDT::EditorCamera& camera = m_frame->GetEditorCamera();
    camera.m_yaw = 0.0f;
    // From 30 above the ground at 45 degrees the centre ray travels as far forward as it drops, so
    // it lands at x = 30, y = 0, z = 0.
    camera.m_pitch = -0.78539816f;  // 45 degrees down
    camera.SetPosition(KMAT::Vector3(0.0f, 0.0f, 30.0f));
    Tick();
    KUTL::KelvoPointer<KENG::Physics> physics = (*m_engine)->GetSystem<KENG::Physics>();
    ASSERT_TRUE(physics);
    // With physics paused no body answers the ray, so the pick has to fall on the ground.
    physics->m_paused = true;
    const KelvoGFX::Viewport view = m_frame->GetCamera()->GetViewport();
    KMAT::Vector3 point;
    // The viewport need not start at 0, 0, so its own corner is added to the half sizes.
    ASSERT_TRUE(m_frame->PickWorldPoint(view.x + view.width / 2, view.y + view.height / 2, &point));
    EXPECT_NEAR(point.x, 30.0f, 0.5f);
    EXPECT_NEAR(point.y, 0.0f, 0.5f);
    EXPECT_NEAR(point.z, 0.0f, 1e-3f);

    (*m_engine)->GetSystem<KENG::Input>()->m_mousePosition = POINT{view.x + view.width / 2, view.y + view.height / 2};
    Choose(m_frame, "Set Spawner");
    KUTL::KelvoPointer<KENG::Entity> spawner = m_frame->FindSpawnerEntity();
    ASSERT_TRUE(spawner);
    EXPECT_NEAR(spawner->GetTransform()->GetTranslation().x, 30.0f, 0.5f);
    EXPECT_TRUE(m_enterGame->IsEnabled());  // still editing
    // The spawner alone is selected, as one undo step.
    ASSERT_EQ(m_frame->GetSelection().size(), 1u);
    EXPECT_EQ(m_frame->GetSelection()[0], spawner);
    const size_t steps = m_frame->GetCommandQueue().GetUndoCount();
    Choose(m_frame, "Set Spawner");
    // Placing it again with the spawner already selected still adds a step, and exactly one.
    EXPECT_EQ(m_frame->GetCommandQueue().GetUndoCount(), steps + 1);
    EXPECT_EQ(m_frame->GetSelection().size(), 1u);
}

// Follows the tree through creation and removal. The lines already present are counted first, so
// the expected numbers do not depend on what the level contains.
TEST_F(PlayModeTest, TheTreeListsTheEngineEntitiesAndAnyRemovalEmptiesTheSelection) {
    wxTreeCtrl* tree = m_frame->GetEntityTree();
    KENG::Engine& engine = **m_engine;
    const size_t before = TreeLines(tree).size();
    engine.CreateEntity("Alpha");
    engine.CreateEntity("Hidden");
    engine.CreateEntity("Beta");
    std::vector<std::string> lines = TreeLines(tree);
    ASSERT_EQ(lines.size(), before + 3);  // tags come after creation: every entity made here is listed
    EXPECT_EQ(lines[before], "Alpha");
    EXPECT_EQ(lines[before + 2], "Beta");

    // A tagged entity is never listed; removing it still empties the selection.
    KUTL::KelvoPointer<KENG::Entity> unlisted = engine.CreateEntity("Unlisted");
    // The tag is added after creation, when the entity is already listed. The line is therefore
    // deleted by hand to reach the state of an entity that the tree does not show.
    tree->Delete(KEDT::FindTreeItemByText(tree, tree->GetRootItem(), "Unlisted", true));
    unlisted->AddTag("noPropGrid");
    m_frame->SelectEntityInTree(engine.FindEntity("Alpha"));
    EXPECT_EQ(m_frame->GetSelection().size(), 1u);
    m_frame->SelectEntityInTree(unlisted);  // not listed: nothing changes
    EXPECT_EQ(m_frame->GetSelection().size(), 1u);
    engine.RemoveEntity("Unlisted");
    // The frame's reaction to the removal is checked after a full tick.
    Tick();
    EXPECT_TRUE(m_frame->GetSelection().empty());
    // Alpha, Hidden and Beta remain. The removal of an entity without a line must not take someone
    // else's.
    EXPECT_EQ(TreeLines(tree).size(), before + 3);

    // Of two lines with one name the first goes; removing an unselected entity empties the selection.
    tree->AppendItem(tree->GetRootItem(), "Alpha");
    m_frame->SelectEntityInTree(engine.FindEntity("Beta"));
    EXPECT_EQ(m_frame->GetSelection().size(), 1u);
    engine.RemoveEntity("Alpha");
    Tick();
    lines = TreeLines(tree);
    // The appended line was the last one, so finding it still at the end shows that the earlier
    // "Alpha" was removed.
    EXPECT_EQ(lines.back(), "Alpha");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Alpha"), 1);
    EXPECT_TRUE(m_frame->GetSelection().empty());
    wxArrayTreeItemIds selected;
    EXPECT_EQ(tree->GetSelections(selected), 0u);
}

// The tree scrolls to a line selected from outside it, as a designer picking
// in the viewport would expect; the generic tree of GTK does not by itself.
TEST_F(PlayModeTest, ALineSelectedOutsideTheTreeIsScrolledIntoView) {
    wxTreeCtrl* tree = m_frame->GetEntityTree();
    KENG::Engine& engine = **m_engine;
    // Enough lines to push the last one below the visible part of the tree; the check that the
    // view starts at 0 makes sure it has not scrolled yet.
    for (int i = 0; i < 120; ++i) engine.CreateEntity("Line" + std::to_string(i));
    const wxTreeItemId last = KEDT::FindTreeItemByText(tree, tree->GetRootItem(), "Line119", true);
    ASSERT_TRUE(last.IsOk());
    int x = 0, y = 0;
    tree->GetViewStart(&x, &y);
    ASSERT_EQ(y, 0);
    m_frame->SelectEntityInTree(engine.FindEntity("Line119"));
    tree->GetViewStart(&x, &y);
    EXPECT_GT(y, 0);
    wxRect line;
    // The rectangle is relative to the visible area, so a top of at least 0 and a bottom within
    // the client height mean the whole line can be seen.
    ASSERT_TRUE(tree->GetBoundingRect(last, line));
    EXPECT_GE(line.GetTop(), 0);
    EXPECT_LE(line.GetBottom(), tree->GetClientSize().y);
}

// The clipboard's content of that type, read by xclip while this program
// serves the request; empty when there is none.
std::string ReadClipboard(const std::string& type) {
    // On X11 the clipboard's owner must answer each request itself. Reading it on this thread
    // would block the very event loop that has to answer, so xclip runs on another thread while
    // this one keeps handling events. Only the flag is shared during that time; the content is
    // read after the join.
    std::atomic<bool> done{false};
    std::string content;
    std::thread reader([&] {
        // Errors are dropped, so a type that the clipboard does not offer simply gives an empty
        // result.
        const std::string command = "xclip -selection clipboard -t " + type + " -o 2>/dev/null";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[65536];
            size_t read = 0;
            while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) content.append(buffer, read);
            pclose(pipe);
        }
        done = true;
    });
    // Limits how long events are handled, not the whole wait: the join afterwards still waits for
    // xclip to end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < until) {
        editortest::Yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    return content;
}

// The first window below of type T that passes the test.
template <typename T>
T* FindWindowOf(wxWindow* window, const std::function<bool(T*)>& match = nullptr) {
    // Searches depth first and tests the given window itself before its children, so the first
    // match in child order wins. Null when there is none.
    if (auto* typed = dynamic_cast<T*>(window); typed && (!match || match(typed))) return typed;
    for (wxWindow* child : window->GetChildren())
        if (T* found = FindWindowOf<T>(child, match)) return found;
    return nullptr;
}

// Edit mode, with keys and the cursor given through the scripted input.
class EditorInputTest : public PlayModeTest {
protected:
    // Codes for the scripted input. Letter keys are passed as their upper-case character, such as
    // 'E'.
    static constexpr int kLeft = 0x01, kRight = 0x02, kCtrl = 0x11;

    void SetUp() override {
        PlayModeTest::SetUp();
        Click(m_enterEditor);
        // Nothing is picked under the mouse: no body answers the ray.
        (*m_engine)->GetSystem<KENG::Physics>()->m_paused = true;
        LookAtTheGround(-0.78539816f);  // 45 degrees down
    }
    // The editor camera 30 above the origin looking along +X, pitched.
    void LookAtTheGround(float pitch) {
        KEDT::EditorCamera& camera = m_frame->GetEditorCamera();
        camera.m_yaw = 0.0f;
        camera.m_pitch = pitch;
        camera.SetPosition(KMAT::Vector3(0.0f, 0.0f, 30.0f));
        for (int i = 0; i < 3; ++i) Tick();
        // Looked up here rather than in SetUp, because this helper also serves tests that change
        // the pitch later. The name field is found last, since it is sought next to the "Set Name"
        // box.
        m_viewport = FindWindowOf<KEDT::ViewportCanvas>(m_frame);
        m_createList = FindWindowOf<wxListCtrl>(m_frame);
        m_setName = FindWindowOf<wxCheckBox>(m_frame, [](wxCheckBox* c) { return c->GetLabel() == "Set Name"; });
        m_createButton = FindWindowOf<wxButton>(m_frame, [](wxButton* b) { return b->GetLabel() == "Create"; });
        ASSERT_TRUE(m_viewport && m_createList && m_setName && m_createButton);
        // A search control may hold a text control of its own, so both it and a text control
        // inside one are skipped. What remains is the field for the entity's name.
        m_nameText = FindWindowOf<wxTextCtrl>(m_setName->GetParent(), [](wxTextCtrl* t) {
            return dynamic_cast<wxSearchCtrl*>(t) == nullptr && dynamic_cast<wxSearchCtrl*>(t->GetParent()) == nullptr;
        });
        ASSERT_NE(m_nameText, nullptr);
    }
    // The scripted keys and the focus are shared by the whole process. They are reset here so that
    // a test which stopped half-way does not leave a key down for the next.
    void TearDown() override {
        for (int key : {kLeft, kRight, kCtrl, int('C'), int('E'), int('P'), int('R'), int('W'), int('Z')})
            Platform::ScriptedInput::SetKey(key, false);
        Platform::ScriptedInput::SetFocus(true);
        PlayModeTest::TearDown();
    }
    // Held while the engine reads them and the frame acts, then released.
    void Press(std::initializer_list<int> keys) {
        // Two ticks with the keys down, because the frame's Update runs ahead of the engine's
        // step: keys read in the first step can act in the second tick. The last tick lets the
        // release be seen, so the next call counts as a new press.
        for (int key : keys) Platform::ScriptedInput::SetKey(key, true);
        Tick();
        Tick();
        for (int key : keys) Platform::ScriptedInput::SetKey(key, false);
        Tick();
    }
    void Focus(wxWindow* window, wxEventType type) {
        // Only tells the window about a focus change; the real keyboard focus and the scripted
        // focus stay where they are.
        wxFocusEvent focus(type, window->GetId());
        focus.SetEventObject(window);
        window->ProcessWindowEvent(focus);
    }
    // The creator of that text selected on the "Create" page.
    void ChooseCreator(const std::string& text) {
        // The search starts at the first item when given -1, and returns -1 when the text is not
        // listed.
        const long item = m_createList->FindItem(-1, wxString::FromUTF8(text));
        ASSERT_NE(item, -1) << text;
        m_createList->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    void Create() { Click(m_createButton); }
    void CheckSetName(bool checked) {
        m_setName->SetValue(checked);
        // Setting the value sends no event, so the frame would not learn of the tick without this
        // one.
        wxCommandEvent tick(wxEVT_CHECKBOX, m_setName->GetId());
        tick.SetInt(checked ? 1 : 0);
        tick.SetEventObject(m_setName);
        m_setName->ProcessWindowEvent(tick);
    }
    size_t EntityCount() { return (*m_engine)->GetEntities().size(); }

    KEDT::ViewportCanvas* m_viewport = nullptr;
    wxListCtrl* m_createList = nullptr;
    wxCheckBox* m_setName = nullptr;
    wxTextCtrl* m_nameText = nullptr;
    wxButton* m_createButton = nullptr;
};

// The keys pressed together with a mouse button must leave the mode at 0. The same keys alone then
// give 1 and 2, which shows that the button was the reason.
TEST_F(EditorInputTest, TheGizmoKeysAreIgnoredWhileAMouseButtonIsHeld) {
    const KEDT::GizmoMaster& gizmos = m_frame->GetGizmoMaster();
    Press({kLeft, 'E'});
    Press({kRight, 'R'});
    EXPECT_EQ(gizmos.m_mode, 0);
    Press({'E'});
    EXPECT_EQ(gizmos.m_mode, 1);
    Press({'R'});
    EXPECT_EQ(gizmos.m_mode, 2);
    Press({'W'});
    EXPECT_EQ(gizmos.m_mode, 0);
}

TEST_F(EditorInputTest, PSwitchesModesOnlyWhileTheViewportHasTheFocus) {
    // Both the scripted focus and the viewport's own focus are taken away, so nothing lets the key
    // through.
    Platform::ScriptedInput::SetFocus(false);
    Focus(m_viewport, wxEVT_KILL_FOCUS);
    Press({'P'});
    EXPECT_TRUE(m_enterGame->IsEnabled());  // still editing
    Focus(m_viewport, wxEVT_SET_FOCUS);
    // The scripted focus is still off here. The viewport's focus event alone sets the override,
    // and that is what lets the next P work.
    EXPECT_TRUE((*m_engine)->GetSystem<KENG::Input>()->m_editorInputOverride);
    Press({'P'});
    EXPECT_FALSE(m_enterGame->IsEnabled());  // playing
    Press({'P'});
    EXPECT_TRUE(m_enterGame->IsEnabled());  // and back, also from play mode
}

TEST_F(EditorInputTest, APlainClickOnEmptySpaceEmptiesTheSelectionAsOneStep) {
    KUTL::KelvoPointer<KENG::Entity> crate = (*m_engine)->CreateEntity("Probe");
    m_frame->SelectEntityInTree(crate);
    ASSERT_EQ(m_frame->GetSelection().size(), 1u);
    // Taken after the selection was made, so the step recorded for selecting does not count.
    const size_t steps = m_frame->GetCommandQueue().GetUndoCount();
    Platform::ScriptedInput::SetMouse(5, 5);
    // Physics is paused in this fixture, so the click hits no body and means empty space.
    Press({kLeft});
    EXPECT_TRUE(m_frame->GetSelection().empty());
    wxArrayTreeItemIds lines;
    EXPECT_EQ(m_frame->GetEntityTree()->GetSelections(lines), 0u);
    EXPECT_EQ(m_frame->GetCommandQueue().GetUndoCount(), steps + 1);
    // Again on nothing: nothing to record.
    Press({kLeft});
    EXPECT_EQ(m_frame->GetCommandQueue().GetUndoCount(), steps + 1);
}

// Ctrl+D must leave the copy selected in place of the original, so the Delete that follows removes
// the copy and spares "Probe".
TEST_F(EditorInputTest, DuplicatesAreSavedSelectedAndMarkTheLevelChangedAndDeleteRemovesThem) {
    KUTL::KelvoPointer<KENG::Entity> crate = (*m_engine)->CreateEntity("Probe");
    m_frame->SelectEntityInTree(crate);
    ASSERT_FALSE(m_frame->IsDirty());
    Press({kCtrl, 'D'});
    ASSERT_EQ(m_frame->GetSelection().size(), 1u);
    KUTL::KelvoPointer<KENG::Entity> copy = m_frame->GetSelection().front();
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(copy->m_name.rfind("UniqueName_", 0), 0u);
    EXPECT_TRUE(copy->HasTag("serialize"));
    EXPECT_TRUE(m_frame->IsDirty());
    // The name is copied first, because it is needed for the lookup after the entity has been
    // deleted.
    const std::string name = copy->m_name;
    Press({0x2E});  // Delete
    EXPECT_TRUE(m_frame->GetSelection().empty());
    EXPECT_FALSE((*m_engine)->FindEntity(name));
    EXPECT_TRUE((*m_engine)->FindEntity("Probe"));
}

// The first half copies with the keyboard in the editor; the second types a shortcut while another
// window has it. Scripted keys arrive in both cases, so the real keyboard focus alone makes the
// difference.
TEST_F(EditorInputTest, CtrlCPutsTheSelectionOnTheClipboardAsALevelDocumentAndNotFromAnotherWindow) {
    KUTL::KelvoPointer<KENG::Entity> crate = (*m_engine)->CreateEntity("Probe");
    crate->AddTag("serialize");
    m_frame->SelectEntityInTree(crate);
    m_frame->Raise();
    m_viewport->SetFocus();
    editortest::Yield(20);
    // Without real focus in this program the copy below would be refused, and the failure would
    // look like a clipboard problem.
    ASSERT_NE(wxWindow::FindFocus(), nullptr);
    Press({kCtrl, 'C'});
    const std::string text = ReadClipboard("UTF8_STRING");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<Start>\n    <Entity name=\"Probe\">", 0), 0u) << text;

    // Ctrl+Z typed while another program's window has the keyboard does nothing.
    (*m_engine)->GetSystem<KENG::Input>()->m_editorInputOverride = true;
    const size_t steps = m_frame->GetCommandQueue().GetUndoCount();
    // With nothing to undo, an unchanged count would prove nothing.
    ASSERT_GT(steps, 0u);
    {
        editortest::OtherWindow other;
        ASSERT_TRUE(other.IsOpen());
        // The focus leaves some time after the other window opens, so this waits up to 50 rounds
        // of 10 milliseconds and stops as soon as it is gone.
        for (int i = 0; i < 50 && wxWindow::FindFocus(); ++i) {
            editortest::Yield();
            wxMilliSleep(10);
        }
        Press({kCtrl, 'Z'});
        EXPECT_EQ(m_frame->GetCommandQueue().GetUndoCount(), steps);
    }
}

TEST_F(EditorInputTest, WheelFractionsAddUpToWholeNotchesAndTheHorizontalWheelIsIgnored) {
    KEDT::EditorCamera& camera = m_frame->GetEditorCamera();
    const auto wheel = [this](int rotation, wxMouseWheelAxis axis) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        // One notch is 120 units, so the rotation of 60 used below is half a notch.
        event.m_wheelDelta = 120;
        event.m_wheelAxis = axis;
        event.SetEventObject(m_viewport);
        m_viewport->ProcessWindowEvent(event);
    };
    const KMAT::Vector3 start = camera.GetPosition();
    // Half a notch must be remembered without moving the camera yet.
    wheel(60, wxMOUSE_WHEEL_VERTICAL);
    EXPECT_NEAR((camera.GetPosition() - start).Length(), 0.0f, 1e-3f);
    // 240 would be two whole notches if the axis were ignored. It must neither move the camera nor
    // add to the stored half.
    wheel(240, wxMOUSE_WHEEL_HORIZONTAL);
    EXPECT_NEAR((camera.GetPosition() - start).Length(), 0.0f, 1e-3f);
    wheel(60, wxMOUSE_WHEEL_VERTICAL);  // the second half makes one notch
    // 60 + 60 = 120, one notch, which is one dolly step.
    EXPECT_NEAR((camera.GetPosition() - start).Length(), camera.m_dollyStep, 1e-2f);
}

// The counter source takes plain functions, which cannot carry state, so the fake time lives in a
// global. At 1000 counts a second, one count is one millisecond.
int64_t g_counter = 0;
int64_t Counter() { return g_counter; }
int64_t CounterFrequency() { return 1000; }

TEST_F(EditorInputTest, ARightClickHeldAtLeastAFewTenthsOfASecondOpensNoMenu) {
    KUTL::Performance::SetCounterSource(&Counter, &CounterFrequency);
    bool opened = false;
    m_frame->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& event) {
        // Only notes that a menu has opened; Skip passes the event on, so the frame's own handlers
        // still run.
        opened = true;
        event.Skip();
    });
    wxMouseEvent down(wxEVT_RIGHT_DOWN);
    down.SetEventObject(m_viewport);
    m_viewport->ProcessWindowEvent(down);
    // The button is held for 140 milliseconds of fake time, without any real waiting, and that is
    // already too long for a click.
    g_counter += 140;
    wxMouseEvent up(wxEVT_RIGHT_UP);
    up.SetEventObject(m_viewport);
    m_viewport->ProcessWindowEvent(up);
    // Withdrawn before the check, so the fake clock does not stay installed for later tests.
    KUTL::Performance::SetCounterSource(nullptr, nullptr);
    EXPECT_FALSE(opened);
}

// The picture index of the creator of that text (-1 when not listed).
int CreatorPicture(wxListCtrl* list, const char* text) {
    // An item that is not found has the id -1, which is then returned without asking the list. The
    // mask requests the picture index alone.
    wxListItem item;
    item.SetId(list->FindItem(-1, text));
    item.SetMask(wxLIST_MASK_IMAGE);
    return item.GetId() >= 0 && list->GetItem(item) ? item.GetImage() : -1;
}

TEST_F(EditorInputTest, ModelCreatorsShowTheirPreviewsFoundAlsoInSubFoldersAndTheDefaultOtherwise) {
    // Index 0 is the default picture, so a creator with a preview of its own must have a higher
    // one. The last case is not listed at all, which gives -1.
    EXPECT_GT(CreatorPicture(m_createList, "m_sky_ring_00"), 0);
    EXPECT_GT(CreatorPicture(m_createList, "m_creature_dragon_00"), 0);  // Previews/creatures
    EXPECT_EQ(CreatorPicture(m_createList, "m_hangar_floor_00"), 0);
    EXPECT_EQ(CreatorPicture(m_createList, "PointLight"), 0);
    EXPECT_EQ(CreatorPicture(m_createList, "m_editor_gizmo_arrow"), -1);  // ignored
}

// Creates twice from one creator. Both entities are kept, but only the later one is selected.
TEST_F(EditorInputTest, CreateMakesSavedEntitiesAtTheViewportCentreWithDistinctNames) {
    Tick();  // the creators listed
    ChooseCreator("m_floor_slab_00");
    const size_t before = EntityCount();
    Create();
    Create();
    Tick();
    ASSERT_EQ(EntityCount(), before + 2);
    ASSERT_EQ(m_frame->GetSelection().size(), 1u);
    KUTL::KelvoPointer<KENG::Entity> second = m_frame->GetSelection().front();
    EXPECT_TRUE(second->HasTag("serialize"));
    EXPECT_TRUE(m_frame->IsDirty());
    ASSERT_TRUE(second->GetComponent<KENG::Model>());
    EXPECT_EQ(second->GetComponent<KENG::Model>()->GetModelName(), "Models\\m_floor_slab_00.kmb");
    // The same geometry as for the spawner: 30 up at 45 degrees down puts the centre of the view
    // at x = 30 on the ground.
    EXPECT_NEAR(second->GetTransform()->GetTranslation().x, 30.0f, 0.5f);  // under the centre
    EXPECT_NEAR(second->GetTransform()->GetTranslation().z, 0.0f, 1e-3f);
    int unique = 0;
    for (const auto& entity : (*m_engine)->GetEntities())
        if (entity->m_name.rfind("UniqueName_", 0) == 0) ++unique;
    EXPECT_EQ(unique, 2);
}

// "Taken" belongs to an entity made here, while the other two names are refused without the test
// creating them.
TEST_F(EditorInputTest, ATakenOrReservedNameIsRefusedWithTheInfoBoxAndCreatesNothing) {
    Tick();
    ChooseCreator("m_floor_slab_00");
    (*m_engine)->CreateEntity("Taken");
    Tick();
    CheckSetName(true);
    for (const char* name : {"Taken", "GameModes", "LevelData"}) {
        // Emptied for each name, so the count of one below belongs to this attempt.
        m_prompter.informed.clear();
        m_nameText->ChangeValue(name);
        const size_t before = EntityCount();
        Create();
        Tick();
        EXPECT_EQ(EntityCount(), before) << name;
        ASSERT_EQ(m_prompter.informed.size(), 1u) << name;
        EXPECT_EQ(m_prompter.informed[0],
                  "Entity Name Taken!|Entity with this name already exists. Choose another name!");
        // A refused name stays in the field so that it can be corrected; the accepted one further
        // down empties it.
        EXPECT_EQ(m_nameText->GetValue(), name);
    }
    m_nameText->ChangeValue("Fresh");
    Create();
    Tick();
    EXPECT_TRUE((*m_engine)->FindEntity("Fresh"));
    EXPECT_TRUE(m_nameText->GetValue().empty());
}

TEST_F(EditorInputTest, AViewportCentreRayExactlyAlongTheGroundCreatesNothing) {
    Tick();
    ChooseCreator("m_floor_slab_00");
    KMAT::Vector3 point;
    // Proves first that the view does have a centre point at the usual pitch, so the later failure
    // comes from the changed pitch alone.
    ASSERT_TRUE(m_frame->GetViewportCentrePoint(&point));
    EXPECT_NEAR(point.x, 30.0f, 0.5f);
    // Pitch 0 keeps the ray level at height 30, parallel to the ground, so there is no point to
    // create anything at.
    LookAtTheGround(0.0f);
    ASSERT_FALSE(m_frame->GetViewportCentrePoint(&point));
    const size_t before = EntityCount();
    Create();
    Tick();
    EXPECT_EQ(EntityCount(), before);
    EXPECT_FALSE(m_frame->IsDirty());
}

// The tree is root with a, b and x below it, and a second x below a. The last argument says
// whether children are searched, and from a that decides which x is found.
TEST(TreeSearch, DepthFirstOverSiblingsWithChildrenBeforeTheNextSibling) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxTreeCtrl(frame, wxID_ANY);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = tree->AppendItem(root, "a");
    const wxTreeItemId inner = tree->AppendItem(a, "x");
    const wxTreeItemId b = tree->AppendItem(root, "b");
    const wxTreeItemId outer = tree->AppendItem(root, "x");
    // Going down into a comes before moving on to b, so the inner x is met first.
    EXPECT_TRUE(KEDT::FindTreeItemByText(tree, a, "x", true) == inner);
    // Without going down, the search passes over b to the x beside it.
    EXPECT_TRUE(KEDT::FindTreeItemByText(tree, a, "x", false) == outer);
    EXPECT_TRUE(KEDT::FindTreeItemByText(tree, b, "x", true) == outer);
    // The comparison minds upper and lower case, and both a text that is missing and an invalid
    // start give an invalid item.
    EXPECT_FALSE(KEDT::FindTreeItemByText(tree, a, "X", true).IsOk());
    EXPECT_FALSE(KEDT::FindTreeItemByText(tree, wxTreeItemId(), "a", true).IsOk());
    frame->Destroy();
    editortest::Yield();
}

}  // namespace

namespace {

void ClickTool(KEDT::GameMainFrame* frame, const wxString& tip) {
    // The button is found by its tooltip, so changing that text in the frame breaks the tests that
    // use it.
    wxWindow* button = FindByToolTip(frame, tip);
    ASSERT_NE(button, nullptr) << tip;
    Click(button);
}

// The file menu's item chosen as the menu sends it.
void FileMenu(KEDT::GameMainFrame* frame, const char* item) {
    // Does the same as the menu helper of the save fixture, but takes the frame as an argument so
    // that tests of other fixtures can use it.
    const int id = frame->GetMenuBar()->FindMenuItem("File", item);
    ASSERT_NE(id, wxNOT_FOUND) << item;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

// Opens a level from a dirty state with No, then tries again from a clean one and cancels. The
// first must replace the level and clear the selection, the second must change nothing.
TEST_F(GameMainFrameTest, OpeningALevelOffersTheLevelListAndNoKeepsTheUnsavedChanges) {
    Start();
    Tick();
    const std::vector<std::string> levels = Game().m_levelList;
    // The scripted choice is index 1, so there must be a second level.
    ASSERT_GE(levels.size(), 2u);
    // Builds the expected record as the prompter writes it: caption, message, then each level.
    std::string choices = "Open Level File|The current level directory is: '" + Game().m_levelsFolder + "'";
    for (const std::string& level : levels) choices += "|" + level;

    m_frame->SelectEntityInTree((*m_engine)->CreateEntity("Chosen"));
    ASSERT_EQ(m_frame->GetSelection().size(), 1u);
    m_frame->MarkDirty();
    m_prompter.answer = KEDT::Answer::No;
    m_prompter.choice = 1;
    ClickTool(m_frame, "Open Map");
    EXPECT_TRUE(m_frame->GetSelection().empty());
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0],
              "Save the Map?|There are unsaved changes on the map! Do you want to save?|information");
    EXPECT_EQ(m_prompter.asked[1], choices);
    // Opening only names the pending level; it is loaded in the tick further down. The star stays,
    // because the unsaved mark was never cleared.
    EXPECT_EQ(Game().m_pendingLevel, levels[1]);
    EXPECT_TRUE(m_frame->IsDirty());
    EXPECT_EQ(m_frame->GetTitle(), "Vey Reactor - " + levels[1] + "*");
    Tick();
    EXPECT_EQ(Game().m_currentLevel, levels[1]);

    // Cancelled: the selection, the level and the title stay; a clean level asks nothing first.
    m_frame->ClearDirty();
    KUTL::KelvoPointer<KENG::Entity> kept = (*m_engine)->CreateEntity("Kept");
    m_frame->SelectEntityInTree(kept);
    ASSERT_EQ(m_frame->GetSelection().size(), 1u);
    const wxString title = m_frame->GetTitle();
    m_prompter.choice.reset();
    FileMenu(m_frame, "Open...");
    // One more question than before, the list itself: a clean level brings no question about
    // saving.
    ASSERT_EQ(m_prompter.asked.size(), 3u);
    EXPECT_EQ(m_prompter.asked[2], choices);
    EXPECT_TRUE(Game().m_pendingLevel.empty());
    EXPECT_EQ(m_frame->GetSelection().size(), 1u);
    EXPECT_EQ(m_frame->GetTitle(), title);
}

// A Yes means that the changes are to be kept. When the write fails, going on to another level
// would lose them, so the open must stop there.
TEST_F(SaveCommandsTest, AYesWhoseSaveWritesNothingStopsTheOpen) {
    StartOnEmpty();
    Game().m_levelData.emplace_back();  // two sets of level data: the game refuses to write
    m_prompter.answer = KEDT::Answer::Yes;
    m_prompter.texts = {"Canyon"};
    m_prompter.choice = 0;
    FileMenu(m_frame, "Open...");
    ASSERT_EQ(m_prompter.asked.size(), 2u);  // the save question and the name, no level list
    EXPECT_EQ(m_prompter.asked[1], "Save Level|Enter the level name|NewLevelName");
    EXPECT_TRUE(m_frame->IsDirty());
    EXPECT_TRUE(Game().m_pendingLevel.empty());
    EXPECT_EQ(m_frame->GetPopUp()->GetState().GetMessages().back().kind, KEDT::PopUpMessage::kError);

    // Written, the open goes on to the level list.
    Game().m_levelData.pop_back();
    FileMenu(m_frame, "Open...");
    // The name given in the refused attempt is kept, so this time the save question is followed
    // directly by the level list: two more questions, four in all.
    ASSERT_EQ(m_prompter.asked.size(), 4u);
    EXPECT_EQ(m_prompter.asked[3].substr(0, 16), "Open Level File|");
    EXPECT_TRUE(std::filesystem::exists(Level("Canyon")));
    EXPECT_FALSE(m_frame->IsDirty());
}

TEST_F(SaveCommandsTest, SaveAsChecksTheNameAndAWriteTheGameRefusesKeepsTheChanges) {
    StartOnEmpty();
    // Both names are refused, and the third question finds no text left and is cancelled. That
    // gives two messages and three questions.
    m_prompter.texts = {"..", "a/b"};
    Menu("Save As...");  // two refused names, then cancelled
    EXPECT_EQ(m_prompter.informed.size(), 2u);
    EXPECT_EQ(m_prompter.asked.size(), 3u);
    EXPECT_TRUE(m_frame->IsDirty());

    Game().m_levelData.emplace_back();
    m_prompter.texts = {"Copy"};
    Menu("Save As...");
    EXPECT_FALSE(std::filesystem::exists(Level("Copy")));
    EXPECT_TRUE(m_frame->IsDirty());
    const KEDT::PopUpMessage& error = m_frame->GetPopUp()->GetState().GetMessages().back();
    EXPECT_EQ(error.kind, KEDT::PopUpMessage::kError);
    EXPECT_EQ(error.title, "Save Failed");
}

// Checks the rotation buttons by the angle they reach, that small errors do not build up over many
// presses, and that every press is one undo step for the whole selection.
TEST_F(GameMainFrameTest, TwentyFourRotateStepsTurnTheSelectionFullCircleOneUndoStepEach) {
    Start();
    Tick();
    KENG::Engine& engine = **m_engine;
    // A tilted start that lines up with no axis, normalized because the checks below read the dot
    // product as an angle.
    KMAT::Quaternion start(0.1f, -0.3f, 0.2f, 0.9f);
    start.Normalize();
    std::vector<KUTL::KelvoPointer<KENG::Entity>> selection;
    for (const char* name : {"First", "Second"}) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(name);
        ASSERT_TRUE(entity->GetTransform());
        entity->GetTransform()->SetRotation(start);
        selection.push_back(entity);
    }
    m_frame->SetSelection(selection);
    KEDT::CommandQueue& queue = m_frame->GetCommandQueue();
    const size_t steps = queue.GetUndoCount();
    ClickTool(m_frame, "Rotate 15 degrees about Y axis");
    EXPECT_TRUE(m_frame->IsDirty());
    const KMAT::Quaternion once = selection[0]->GetTransform()->GetRotation();
    // The dot product of two unit rotations is the cosine of half the angle between them. For 15
    // degrees that is cos(7.5 degrees), or pi / 24, about 0.991.
    EXPECT_NEAR(std::abs(once.Dot(start)), std::cos(3.14159265f / 24.0f), 1e-5f);
    // 23 more presses make 24, and 24 times 15 is 360 degrees.
    for (int press = 1; press < 24; ++press) ClickTool(m_frame, "Rotate 15 degrees about Y axis");
    EXPECT_EQ(queue.GetUndoCount(), steps + 24);
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : selection) {
        const KMAT::Quaternion& turned = entity->GetTransform()->GetRotation();
        // A full turn is the same rotation (its quaternion may be the negated one).
        EXPECT_NEAR(std::abs(turned.Dot(start)), 1.0f, 1e-5f);
        // The length must stay 1 as well, or repeated multiplying would slowly distort the
        // entities.
        EXPECT_NEAR(turned.LengthSquared(), 1.0f, 1e-4f);
    }
    ClickTool(m_frame, "Undo");
    // One step back leaves 345 degrees, which is 15 short of the full turn, so the expected value
    // is the same as after the first press.
    EXPECT_NEAR(std::abs(selection[1]->GetTransform()->GetRotation().Dot(start)), std::cos(3.14159265f / 24.0f),
                1e-5f);

    // An empty selection still records a step, which changes nothing when pressed or undone.
    m_frame->ClearDirty();
    m_frame->SetSelection({});
    // Called on the queue itself rather than through the Redo button, which marks the level dirty
    // when it redoes a change to the level.
    queue.Redo();
    const size_t before = queue.GetUndoCount();
    ClickTool(m_frame, "Rotate 15 degrees about X axis");
    EXPECT_EQ(queue.GetUndoCount(), before + 1);
    EXPECT_TRUE(FindByToolTip(m_frame, "Undo")->IsEnabled());
    EXPECT_FALSE(m_frame->IsDirty());
    ClickTool(m_frame, "Undo");
    EXPECT_FALSE(m_frame->IsDirty());
}

// Exit must go through the same close question as the window's own close button, so Cancel keeps
// the frame here too.
TEST_F(GameMainFrameTest, ExitAsksTheFrameToCloseAndTheCloseQuestionMayKeepIt) {
    Start();
    m_frame->MarkDirty();
    m_prompter.answer = KEDT::Answer::Cancel;
    FileMenu(m_frame, "Exit");
    editortest::Yield();
    ASSERT_EQ(KEDT::GameMainFrame::Existing(), m_frame);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].substr(0, 26), "Unsaved Changes Detected!|");
    m_prompter.answer = KEDT::Answer::No;
    FileMenu(m_frame, "Exit");
    editortest::Yield();
    EXPECT_EQ(KEDT::GameMainFrame::Existing(), nullptr);
    m_frame = nullptr;
}

// The clipboard's picture as PNG; empty when there is none.
std::string ClipboardPng() { return ReadClipboard("image/png"); }

// Width and height from a PNG's header; (0, 0) when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
    // A PNG starts with 8 signature bytes, then 8 bytes of length and type for the first chunk.
    // The width follows at 16 and the height at 20, so 24 bytes are needed.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto word = [&](size_t at) {
        uint32_t value = 0;
        // PNG stores its numbers with the highest byte first. The bytes 00 00 07 80 give 0x780,
        // which is 1920. The cast keeps bytes from 0x80 upwards from turning negative where char
        // is signed.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(png[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST_F(GameMainFrameTest, CaptureEntireWindowPutsTheWholeScreenOnTheClipboard) {
    Start();
    // Emptied first, so a picture left by an earlier test or program cannot pass for this capture.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    ClickTool(m_frame, "Capture entire window");
    const wxSize screen = wxGetDisplaySize();
    EXPECT_EQ(PngSize(ClipboardPng()),
              std::make_pair(static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)));
}

// The frame on the real graphics device, drawing into its viewport.
class RealDeviceFrameTest : public GameMainFrameTest {
protected:
    // Only picks the device. Start reads it later, so the test still calls Start itself.
    void SetUp() override { m_device = enginetest::Device::Real; }
};

TEST_F(RealDeviceFrameTest, CaptureGameOnlyPutsTheNextPresentedFrameOnTheClipboard) {
    Start();
    m_frame->Show();
    Tick();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    // The click only asks for a capture. The picture is taken when the next frame is presented, so
    // the clipboard must still be empty right after it and filled after the tick.
    ClickTool(m_frame, "Capture game only");
    EXPECT_TRUE(PngSize(ClipboardPng()) == std::make_pair(0u, 0u));  // nothing before the frame is drawn
    Tick();
    KelvoGFX::DXDevice* device = m_engine->GetDevice();
    ASSERT_NE(device, nullptr);
    // The picture has the size of the device's window, not of the whole screen as in the other
    // capture.
    EXPECT_EQ(PngSize(ClipboardPng()), std::make_pair(static_cast<uint32_t>(device->GetWindowWidth()),
                                                      static_cast<uint32_t>(device->GetWindowHeight())));
}

}  // namespace
