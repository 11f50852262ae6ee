/*
 * Tests the inspector of the editor's main frame against a headless engine running a level. SetUp
 * wires prompter, frame and engine together, and from then on time moves when a test calls Tick.
 * Type stands in for a user's edit: the value goes through the property grid to the entity and the
 * command queue, and the tests compare entity, row and undo count. Rows are looked up by name
 * again after a change, since the page may have been rebuilt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include "editortest/toolbuttons.h"
#include "editortest/treelines.h"
#include "editortest/wxenvironment.h"
#include "enginetest/headlessengine.h"
#include "gamehooks.h"
#include "gamemainframe.h"
#include "game/editorcamerahook.h"
#include "prompter.h"
#include "propertypage.h"
#include "testsupport/tempdir.h"
#include "wholefile.h"

#include "components/body.h"
#include "rigidbody.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "systems/editor.h"

namespace {

static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// Answers every question with No.
struct SilentPrompter : KEDT::Prompter {
    KEDT::Answer Ask(wxWindow*, const wxString&, const wxString&, bool, KEDT::Icon) override {
        return KEDT::Answer::No;
    }
    void Inform(wxWindow*, const wxString&, const wxString&) override {}
    // An empty optional stands for no answer, so a prompt cannot hold up a test.
    std::optional<wxString> AskText(wxWindow*, const wxString&, const wxString&, const wxString&) override {
        return std::nullopt;
    }
    std::optional<int> Choose(wxWindow*, const wxString&, const wxString&, const std::vector<wxString>&) override {
        return std::nullopt;
    }
};

using editortest::Click;
using editortest::FindByToolTip;
using editortest::TreeLines;

// The editor's frame bound to the engine on the level "Sandbox", ticked by
// hand, in edit mode.
class InspectorFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        KEDT::SetPrompter(&m_prompter);
        m_frame = KEDT::GameMainFrame::Instance();
        m_frame->Initialize();
        enginetest::HeadlessOptions options;
        options.firstLevel = "Sandbox";
        options.device = enginetest::Device::Recording;
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        m_frame->BindToEngine();
        // With the ticker stopped, steps come from Tick, which makes their number and length
        // exact.
        m_frame->GetTicker().SetRunning(false);
        Tick();
        Click(FindByToolTip(m_frame, "Enter Editor"));
        m_page = m_frame->GetInspectorPage();
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        // Taken down in the order frame, engine, prompter: the frame goes while the engine it is
        // bound to still exists, and the prompter pointer is cleared before m_prompter dies with
        // the fixture.
        m_frame->Destroy();
        editortest::Yield();
        m_engine.reset();
        KEDT::SetPrompter(nullptr);
    }
    // One step of editor and engine together: the frame updates before the engine steps, and
    // PostUpdate runs on what that step has changed.
    void Tick(float dt = 1.0f / 60.0f) {
        m_frame->Update(dt);
        m_engine->Step(dt);
        m_frame->PostUpdate(dt);
    }
    KENG::Engine& Engine() { return **m_engine; }
    wxPGProperty* Row(const char* name) { return m_frame->FindInspectorProperty(name); }
    // An edit typed into the row, as the grid reports it before committing.
    void Type(const char* name, const wxVariant& value) {
        wxPGProperty* row = Row(name);
        // A fatal assertion in a helper returns from the helper alone; the test itself goes on
        // with the failure recorded.
        ASSERT_NE(row, nullptr) << name;
        wxPropertyGridManager* grid = m_frame->GetPropertyGrid();
        wxPropertyGridEvent event(wxEVT_PG_CHANGING, grid->GetId());
        event.SetEventObject(grid);
        event.SetProperty(row);
        event.SetPropertyValue(value);
        grid->ProcessWindowEvent(event);
        // The event carried the new value while the row still held the old one; this does the
        // committing that would follow in the real grid.
        row->SetValue(value);
    }
    static float X(const KUTL::KelvoPointer<KENG::Entity>& entity) {
        return entity->GetTransform()->GetTranslation().x;
    }

    editortest::GameFolder m_folder;
    SilentPrompter m_prompter;
    KEDT::GameMainFrame* m_frame = nullptr;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    wxPropertyGridPage* m_page = nullptr;
};

TEST_F(InspectorFrameTest, AnEntityShowsItsMembersAndComponentsWithItsNameRowReadOnly) {
    KUTL::KelvoPointer<KENG::Entity> probe = Engine().CreateEntity("Probe");
    m_frame->InspectEntity(probe);
    wxPGProperty* category = KEDT::FirstPropertyRow(m_page);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetLabel(), "Entity");
    EXPECT_EQ(category->GetValue().GetString(), "Probe");
    ASSERT_NE(Row("m_name"), nullptr);
    EXPECT_EQ(Row("m_name")->GetValue().GetString(), "Probe");
    EXPECT_TRUE(Row("m_name")->HasFlag(wxPG_PROP_READONLY));
    EXPECT_FALSE(Row("m_archtype")->HasFlag(wxPG_PROP_READONLY));
    EXPECT_NE(m_page->GetPropertyByName("Transform"), nullptr);
    EXPECT_EQ(m_page->GetPropertyByName("m_objectName"), nullptr);
    EXPECT_TRUE(Engine().GetSystem<KENG::Editor>()->m_inspectedEntity == probe);

    // An empty pointer is the way to inspect nothing: it clears the page and the editor system's
    // reference.
    m_frame->InspectEntity(KUTL::KelvoPointer<KENG::Entity>());
    EXPECT_EQ(KEDT::FirstPropertyRow(m_page), nullptr);
    EXPECT_FALSE(Engine().GetSystem<KENG::Editor>()->m_inspectedEntity);
}

TEST_F(InspectorFrameTest, AnEditIsOneUndoStepThatMarksTheLevelDirty) {
    KUTL::KelvoPointer<KENG::Entity> probe = Engine().CreateEntity("Probe");
    Tick();
    m_frame->InspectEntity(probe);
    const std::size_t before = m_frame->GetCommandQueue().GetUndoCount();
    Type("x", wxVariant(12.0));
    EXPECT_FLOAT_EQ(X(probe), 12.0f);
    EXPECT_EQ(m_frame->GetCommandQueue().GetUndoCount(), before + 1);
    EXPECT_TRUE(m_frame->IsDirty());
    Tick();
    m_frame->GetCommandQueue().Undo();
    EXPECT_FLOAT_EQ(X(probe), 0.0f);
    // Read before any tick, so it shows that the undo itself writes the row as well as the entity.
    EXPECT_DOUBLE_EQ(Row("x")->GetValue().GetDouble(), 0.0);
    m_frame->GetCommandQueue().Redo();
    EXPECT_FLOAT_EQ(X(probe), 12.0f);
    Tick();
    EXPECT_DOUBLE_EQ(Row("x")->GetValue().GetDouble(), 12.0);
}

TEST_F(InspectorFrameTest, AnUndoAfterThePageShowsAnotherEntityChangesTheFirstOnly) {
    KUTL::KelvoPointer<KENG::Entity> first = Engine().CreateEntity("First");
    KUTL::KelvoPointer<KENG::Entity> second = Engine().CreateEntity("Second");
    // 7 differs from the 5 and the 0 that the first entity goes through, so a value landing on the
    // wrong entity would show.
    second->GetTransform()->SetTranslation(KMAT::Vector3(7.0f, 0.0f, 0.0f));
    Tick();
    m_frame->InspectEntity(first);
    Type("x", wxVariant(5.0));
    m_frame->InspectEntity(second);
    m_frame->GetCommandQueue().Undo();
    EXPECT_FLOAT_EQ(X(first), 0.0f);
    EXPECT_FLOAT_EQ(X(second), 7.0f);
    // The row of that name shows the command's value until the next tick.
    EXPECT_DOUBLE_EQ(Row("x")->GetValue().GetDouble(), 0.0);
    Tick();
    EXPECT_DOUBLE_EQ(Row("x")->GetValue().GetDouble(), 7.0);
}

TEST_F(InspectorFrameTest, AContainerGrowingWhileShownRebuildsThePageBeforeAnyRead) {
    KUTL::KelvoPointer<KENG::Entity> probe = Engine().CreateEntity("Probe");
    probe->AddTag("first");
    Tick();
    m_frame->InspectEntity(probe);
    ASSERT_NE(Row("Element0"), nullptr);
    EXPECT_EQ(Row("Element1"), nullptr);
    // One tag plus 40 makes 41, so the last row is Element40 and holds "tag39". Growth can move
    // the vector's storage, and a row that kept an address from before would read freed memory, so
    // the page has to be rebuilt first.
    for (int i = 0; i < 40; ++i) probe->AddTag("tag" + std::to_string(i));
    Tick();
    ASSERT_NE(Row("Element40"), nullptr);
    EXPECT_EQ(Row("Element40")->GetValue().GetString(), "tag39");
    probe->m_tagList[0] = "renamed";
    Tick();
    EXPECT_EQ(Row("Element0")->GetValue().GetString(), "renamed");
}

TEST_F(InspectorFrameTest, TheEntitysRemovalEmptiesThePageAndItsEditsUndoNothing) {
    KUTL::KelvoPointer<KENG::Entity> probe = Engine().CreateEntity("Probe");
    Tick();
    m_frame->InspectEntity(probe);
    Type("x", wxVariant(3.0));
    Type("m_archtype", wxVariant(wxString("Crate")));
    EXPECT_EQ(probe->m_archtype, "Crate");
    Engine().RemoveEntity("Probe");
    Tick();
    // The pointer turns false once the entity is removed, although the test still holds it.
    EXPECT_FALSE(probe);
    EXPECT_EQ(KEDT::FirstPropertyRow(m_page), nullptr);
    // Two undos for the two edits, then one redo. No value is left to compare; the commands have
    // to get through with their entity gone.
    m_frame->GetCommandQueue().Undo();
    m_frame->GetCommandQueue().Undo();
    m_frame->GetCommandQueue().Redo();
    Tick();
}

TEST_F(InspectorFrameTest, ATranslationEditOnABodySurvivesEnteringPlay) {
    KUTL::KelvoPointer<KENG::Entity> crate = Engine().CreateEntity("Ball");
    KENG::Body* body = crate->AddComponent<KENG::Body>().Get();
    ASSERT_NE(body, nullptr);
    body->SetShape("sphere");
    Tick();
    m_frame->InspectEntity(crate);
    Type("x", wxVariant(50.0));
    EXPECT_FLOAT_EQ(X(crate), 50.0f);
    // The body moved with it.
    ASSERT_NE(body->GetRigidBody(), nullptr);
    EXPECT_FLOAT_EQ(body->GetRigidBody()->m_position.x, 50.0f);
    Click(FindByToolTip(m_frame, "Enter Game"));
    // Ten ticks give the simulation time to act on the position. Only x is compared, so movement
    // along another axis does not matter.
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_NEAR(X(crate), 50.0f, 1e-3f);
    EXPECT_NEAR(body->GetRigidBody()->m_position.x, 50.0f, 1e-3f);
}

TEST_F(InspectorFrameTest, EntitiesALevelTagsNoPropGridAreNeverListed) {
    // Sandbox with its "Crate" tagged: the level's tags are read after the
    // entity is made and announced.
    std::string level;
    ASSERT_TRUE(KUTL::ReadWholeFile("..\\..\\Resources\\Levels\\Sandbox\\Sandbox.xml", level, 1 << 24));
    const std::string tags = "<std::vector name=\"m_tagList\">\n            <unsigned name=\"count\">1</unsigned>\n"
                             "            <string name=\"Element0\">serialize</string>";
    const std::size_t crate = level.find("<Entity name=\"Crate\">");
    ASSERT_NE(crate, std::string::npos);
    // The search starts at the crate's own element, so the block replaced is the first one after
    // it and not an earlier entity's. The text has to match down to the spaces.
    const std::size_t at = level.find(tags, crate);
    ASSERT_NE(at, std::string::npos);
    level.replace(at, tags.size(),
                  "<std::vector name=\"m_tagList\">\n            <unsigned name=\"count\">2</unsigned>\n"
                  "            <string name=\"Element0\">serialize</string>\n"
                  "            <string name=\"Element1\">noPropGrid</string>");
    testsupport::TempDir levels;
    levels.Write("Tagged/Tagged.xml", level);
    KENG::Game& game = *Engine().GetGame();
    game.SetLevelsDirectory(levels.Str() + "\\");
    game.m_pendingLevel = "Tagged";
    Tick();
    Tick();
    ASSERT_TRUE(Engine().FindEntity("Crate"));
    // Checked first, so that the crate's absence from the tree cannot come from a missing entity
    // or tag.
    ASSERT_TRUE(Engine().FindEntity("Crate")->HasTag("noPropGrid"));
    const std::vector<std::string> lines = TreeLines(m_frame->GetEntityTree());
    // std::count compares whole lines, so "Crate0" does not count as "Crate"; its one line shows
    // that the tree was filled.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Crate"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Crate0"), 1);
}

TEST_F(InspectorFrameTest, TheGameReachesTheFramesCameraThroughTheHook) {
    // The hook outlives a single test, so it is cleared here to see the empty case, and again at
    // the end for the tests that follow.
    VRN::SetEditorCameraHook(nullptr);
    EXPECT_FALSE(VRN::GetEditorViewCamera());
    KEDT::ConnectGameHooks();
    ASSERT_TRUE(m_frame->GetCamera());
    EXPECT_TRUE(VRN::GetEditorViewCamera() == m_frame->GetCamera());
    VRN::SetEditorCameraHook(nullptr);
}

}  // namespace
