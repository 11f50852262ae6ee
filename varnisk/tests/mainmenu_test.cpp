// The main menu at a fixed 60 frames a second, revved from the scripted
// keyboard and pads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmod/fmodlayer.h"
#include "gametest/fixturetree.h"
#include "kaud/ksystem.h"
#include "racetest/racefixture.h"
#include "racetest/racetest.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/model.h"
#include "engine/entity.h"
#include "game/mainmenu.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The menu is made through the engine's factory and updated by the test itself, not run as the
// game's current mode.
class MainMenuTest : public racetest::RaceTrackTest {
protected:
    void PrepareTree(const std::filesystem::path& resources) override {
        ASSERT_TRUE(gametest::FixtureTree(resources.parent_path().string()).LinkGameSoundProject());
        // m_withParts has to be set before the tree is prepared. Without the parts the sound
        // project is still linked, but no engine model is written here.
        if (!m_withParts) return;
        // The slashes give parent and child: the fan hangs below the turbine, the charge below the
        // head.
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
        // SetUp may have stopped before the menu existed, hence the check. The menu shuts down
        // while the engine it came from is still up.
        if (m_menu.Get()) m_menu->Shutdown();
        RaceTrackTest::TearDown();
    }
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    // One frame for both: the engine steps first, then the menu, with the same time step.
    void Frame() {
        Step(kStep);
        m_menu->Update(kStep);
    }
    // The playing instances of the event, in creation order.
    static std::vector<FMODLayer::InstanceView> Playing(const char* event) {
        std::vector<FMODLayer::InstanceView> found;
        for (const FMODLayer::InstanceView& instance : FMODLayer::ListInstances(KAUD::g_system->m_eventSystem))
            if (instance.name == event) found.push_back(instance);
        return found;
    }
    bool LobbyRequested() { return Game().m_requestedGameMode == "Lobby" && Game().m_pendingLevel == "Hangar"; }

    bool m_withParts = true;
    KUTL::KelvoPointer<VRN::MainMenu> m_menu;
};

TEST_F(MainMenuTest, HoldingSpaceStartsTheEngineAfterAboutFiveSecondsAndTheLobbyFollows) {
    Keys("1 key down 0x20\n");
    int frames = 0;
    // The limit of ten seconds turns a menu that never starts into a failed assertion instead of
    // an endless loop.
    while (!m_menu->m_started && frames < 60 * 10) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(m_menu->m_started);
    EXPECT_NEAR(frames * kStep, 5.0f, 0.6f);
    KelvoGFX::iNode* fan = m_menu->m_engine->GetModel()->m_node->FindNode("turbine", false)->FindNode("fan", false);
    // The first matrix element is 1 in an unrotated transform, so another value shows that the fan
    // has turned.
    EXPECT_NE(fan->GetTransform(false, false).data[0], 1.0f);  // turned
    // Input after the start changes nothing: the spin-up runs on its own.
    Keys("1 key up 0x20\n");
    int fade = 0;
    while (!LobbyRequested() && fade < 60 * 6) {
        Frame();
        ++fade;
    }
    // 4.25 s is 255 frames, with two frames of leeway; the loop gives up after 360.
    EXPECT_NEAR(fade * kStep, 4.25f, 2 * kStep);
    EXPECT_GT(m_menu->m_rpm, 0.99f);
}

TEST_F(MainMenuTest, ReleasingBeforeTheStartDrainsTheCharge) {
    Keys("1 key down 0x57\n");  // W
    // Two seconds of holding, well short of the roughly five needed to start.
    for (int i = 0; i < 120; ++i) Frame();
    const float charged = m_menu->m_charge;
    EXPECT_GT(charged, 0.0f);
    Keys("1 key up 0x57\n");
    for (int i = 0; i < 600; ++i) Frame();
    // Exactly zero after ten seconds: the draining stops there and does not go negative.
    EXPECT_EQ(m_menu->m_charge, 0.0f);
    EXPECT_FALSE(m_menu->m_started);
}

TEST_F(MainMenuTest, ARightTriggerRevsAbove102) {
    // 102 is the highest trigger value that still does nothing; 103 is the first to rev.
    Keys("1 pad 0 connect\n1 pad 0 trigger right 102\n");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(m_menu->m_spin, 0.0f);
    Keys("1 pad 0 trigger right 103\n");
    Frame();
    Frame();
    EXPECT_GT(m_menu->m_spin, 0.0f);
}

// The prop's engine hums from the first frame, its pitch following the revs
// (the game's project: 0.8 at rest, 1.8 at full revs), and starts with its
// own sound once the charge is full.
TEST_F(MainMenuTest, TheEngineIsHeardRevvingAndStarting) {
    Frame();
    Frame();
    ASSERT_NE(KAUD::g_system, nullptr);
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(Playing("sfx_ship_engine/sfx_ship_engine").size(), 1u);
    EXPECT_NEAR(Playing("sfx_ship_engine/sfx_ship_engine")[0].pitch, 0.8f, 1e-3f);
    EXPECT_TRUE(Playing("sfx_ship_engine/sfx_ship_engine_start").empty());
    Keys("1 key down 0x20\n");
    for (int frames = 0; !m_menu->m_started && frames < 60 * 10; ++frames) Frame();
    ASSERT_TRUE(m_menu->m_started);
    Frame();
    EXPECT_EQ(Playing("sfx_ship_engine/sfx_ship_engine_start").size(), 1u);
    ASSERT_EQ(Playing("sfx_ship_engine/sfx_ship_engine").size(), 1u);
    EXPECT_GT(Playing("sfx_ship_engine/sfx_ship_engine")[0].pitch, 1.7f);
    EXPECT_EQ(Playing("mus/mus_menu").size(), 1u);
}


class MainMenuWithoutPartsTest : public MainMenuTest {
protected:
    // The constructor runs before SetUp, so the flag is already false when the tree is prepared.
    MainMenuWithoutPartsTest() { m_withParts = false; }
};

TEST_F(MainMenuWithoutPartsTest, AModelWithoutItsNodesRuns) {
    Keys("1 key down 0x0D\n");
    // Six seconds, past the latest start the Space test allows (5.6 s), so some frames also run
    // after the start with the nodes absent.
    for (int i = 0; i < 60 * 6; ++i) Frame();
    EXPECT_TRUE(m_menu->m_started);
}

}  // namespace
