// The main menu at a fixed 60 frames a second, revved from the scripted
// keyboard and pads.

#include <gtest/gtest.h>

#include <string>

#include "racetest/racefixture.h"
#include "racetest/racetest.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/model.h"
#include "engine/entity.h"
#include "game/mainmenu.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class MainMenuTest : public racetest::RaceTrackTest {
protected:
    void PrepareTree(const std::filesystem::path& resources) override {
        if (!m_withParts) return;
        ASSERT_TRUE(racetest::WriteChildModel((resources / "Models" / "m_menu_prop_engine_00.kmb").string(),
                                              {{"turbine", {0, 0, 0}}, {"turbine/fan", {0, 0, 1}},
                                               {"head", {0, 0, 2}}, {"head/charge", {0, 0, 3}}}));
    }
    void SetUp() override {
        RaceTrackTest::SetUp();
        m_menu = Engine().m_factory.Create("MainMenu").DynamicCast<VRN::MainMenu>();
        ASSERT_NE(m_menu.Get(), nullptr);
        testsupport::CaptureStdout quiet;
        m_menu->Initialize();
    }
    void TearDown() override {
        if (m_menu.Get()) m_menu->Shutdown();
        RaceTrackTest::TearDown();
    }
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    void Frame() {
        Step(kStep);
        m_menu->Update(kStep);
    }
    bool LobbyRequested() { return Game().m_requestedGameMode == "Lobby" && Game().m_pendingLevel == "Hangar"; }

    bool m_withParts = true;
    KUTL::KelvoPointer<VRN::MainMenu> m_menu;
};

TEST_F(MainMenuTest, HoldingSpaceStartsTheEngineAfterAboutFiveSecondsAndTheLobbyFollows) {
    Keys("1 key down 0x20\n");
    int frames = 0;
    while (!m_menu->m_started && frames < 60 * 10) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(m_menu->m_started);
    EXPECT_NEAR(frames * kStep, 5.0f, 0.6f);
    KelvoGFX::iNode* fan = m_menu->m_engine->GetModel()->m_node->FindNode("turbine", false)->FindNode("fan", false);
    EXPECT_NE(fan->GetTransform(false, false).data[0], 1.0f);  // turned
    // Input after the start changes nothing: the spin-up runs on its own.
    Keys("1 key up 0x20\n");
    int fade = 0;
    while (!LobbyRequested() && fade < 60 * 6) {
        Frame();
        ++fade;
    }
    EXPECT_NEAR(fade * kStep, 4.25f, 2 * kStep);
    EXPECT_GT(m_menu->m_rpm, 0.99f);
}

TEST_F(MainMenuTest, ReleasingBeforeTheStartDrainsTheCharge) {
    Keys("1 key down 0x57\n");  // W
    for (int i = 0; i < 120; ++i) Frame();
    const float charged = m_menu->m_charge;
    EXPECT_GT(charged, 0.0f);
    Keys("1 key up 0x57\n");
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(m_menu->m_charge, 0.0f);
    EXPECT_FALSE(m_menu->m_started);
}

TEST_F(MainMenuTest, ARightTriggerRevsAbove102) {
    Keys("1 pad 0 connect\n1 pad 0 trigger right 102\n");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(m_menu->m_spin, 0.0f);
    Keys("1 pad 0 trigger right 103\n");
    Frame();
    Frame();
    EXPECT_GT(m_menu->m_spin, 0.0f);
}

class MainMenuWithoutPartsTest : public MainMenuTest {
protected:
    MainMenuWithoutPartsTest() { m_withParts = false; }
};

TEST_F(MainMenuWithoutPartsTest, AModelWithoutItsNodesRuns) {
    Keys("1 key down 0x0D\n");
    for (int i = 0; i < 60 * 6; ++i) Frame();
    EXPECT_TRUE(m_menu->m_started);
}

}  // namespace
