// The lobby as the game's game mode on the test road, opened with the front
// end's fixture levels: keys and pads from the scripted source, fixed steps.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fmod/fmodlayer.h"
#include "gametest/frontendtree.h"
#include "kaud/kemitter.h"
#include "kaud/ksystem.h"
#include "racetest/racetest.h"
#include "scene/sprite.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

#include "components/emitter.h"
#include "components/pointlight.h"
#include "components/text.h"
#include "engine/entity.h"
#include "game/lobby.h"
#include "menus/menuexitconfirm.h"
#include "menus/menumanager.h"
#include "systems/audio.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The engine runs from the fixture tree's Game\Bin, the lobby opened as
// the game opens it, by loading "Hangar" (its ship lights in place).
class LobbyTest : public racetest::RaceTest {
protected:
    void SetUp() override {
        m_tree = std::make_unique<testsupport::TempDir>();
        {
            testsupport::CaptureStdout quiet;
            gametest::FixtureTree tree(m_tree->Str());
            ASSERT_TRUE(gametest::WriteFrontEndTree(tree));
            m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(tree.WorkingFolder());
        }
        RaceTest::SetUp();
        Open(racetest::kHangarLevel);
    }
    void TearDown() override {
        m_lobby = KUTL::KelvoPointer<VRN::Lobby>();
        RaceTest::TearDown();
        m_workingDir.reset();
        m_tree.reset();
    }
    // Loads the level (its frame runs with dt 0); its first game mode is the lobby.
    void Open(const char* level) {
        Game().m_pendingLevel = level;
        {
            testsupport::CaptureStdout quiet;
            Step();
        }
        m_lobby = Game().GetGameMode<VRN::Lobby>();
        ASSERT_NE(m_lobby.Get(), nullptr) << level;
    }
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Step(kStep);
    }
    bool Has(int number) { return Game().GetController(number).Get() != nullptr; }
    bool RaceRequested() { return Game().m_requestedGameMode == "GrandPrix" && Game().m_pendingLevel == "Valhalla"; }
    KENG::Text& CountDownText() { return *Engine().FindEntity("countDown")->GetComponent<KENG::Text>().Get(); }
    // Instances of the event that are playing (one-shots stay listed until
    // their sound ends, after the emitter has let them go).
    static int Playing(const char* event) {
        int count = 0;
        for (const FMODLayer::InstanceView& instance : FMODLayer::ListInstances(KAUD::g_system->m_eventSystem))
            if (instance.name == event) ++count;
        return count;
    }
    static float Alpha(const KUTL::KelvoPointer<KelvoGFX::iSprite>& sprite) {
        return dynamic_cast<const KelvoGFX::Sprite*>(sprite.Get())->GetColor().a;
    }

    KENG::PointLight& Light(int slot) {
        KUTL::KelvoPointer<KENG::Entity> lamp = Engine().FindEntity("ShipLight" + std::to_string(slot));
        return *lamp->GetComponent<KENG::PointLight>().Get();
    }

    std::unique_ptr<testsupport::TempDir> m_tree;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    KUTL::KelvoPointer<VRN::Lobby> m_lobby;
};

TEST(LobbyArithmetic, PanelSizeAndBounceOut) {
    int w = 0, h = 0;
    VRN::LobbyPanelSize(1280, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 121);
    VRN::LobbyPanelSize(641, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 60);
    struct Case {
        float x, f;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.2f, 0.3025f}, Case{0.5f, 0.765625f}, Case{0.8f, 0.94f},
                          Case{0.95f, 0.984531f}, Case{1.0f, 1.0f}})
        EXPECT_NEAR(VRN::BounceOut(c.x), c.f, 1e-5f) << c.x;
}

// A level without the ship lights runs the lobby all the same.
TEST_F(LobbyTest, TheKeyboardAloneReadiesSlotZeroAndFiveSecondsLaterTheRaceIsRequested) {
    Open(gametest::kBareHangarLevel);
    ASSERT_EQ(Engine().FindEntity("ShipLight0").Get(), nullptr);
    ASSERT_TRUE(Has(0));
    EXPECT_FALSE(Has(1));
    Frames(2);
    EXPECT_EQ(Alpha(m_lobby->m_joinSprites[0]), 1.0f);
    EXPECT_EQ(Alpha(m_lobby->m_noControllerSprites[1]), 1.0f);
    Keys("1 key down 0x0D\n2 key up 0x0D\n");
    Frames(2);
    ASSERT_TRUE(m_lobby->m_ready[0]);
    EXPECT_EQ(Alpha(m_lobby->m_readySprites[0]), 1.0f);
    EXPECT_EQ(CountDownText().m_color.a, 1.0f);
    int frames = 0;
    while (!RaceRequested() && frames < 600) {
        Step(kStep);
        ++frames;
    }
    EXPECT_NEAR(frames * kStep, 5.0f, 3 * kStep);
    EXPECT_EQ(CountDownText().m_text, "0");
}

TEST_F(LobbyTest, PadsJoinReadyAndLeaveButControllerZeroStays) {
    Frames(1);
    Keys("1 pad 1 connect\n");
    Frames(2);
    ASSERT_TRUE(Has(1));
    Keys("1 pad 1 down a\n2 pad 1 up a\n");
    Frames(3);
    EXPECT_TRUE(m_lobby->m_ready[1]);
    // Slot 0 is not ready: the countdown waits.
    EXPECT_EQ(m_lobby->m_countDown, 5.0f);
    Keys("1 pad 1 disconnect\n");
    Frames(2);
    EXPECT_FALSE(Has(1));
    EXPECT_TRUE(m_lobby->m_ready[1]);  // the flag outlives the controller
    // It comes back ready.
    Keys("1 pad 1 connect\n");
    Frames(2);
    EXPECT_TRUE(Has(1));
    EXPECT_EQ(Alpha(m_lobby->m_readySprites[1]), 1.0f);

    Keys("1 pad 0 connect\n3 pad 0 disconnect\n");
    Frames(5);
    EXPECT_TRUE(Has(0));
}

TEST_F(LobbyTest, UnreadyingResetsTheCountDownAndAJoinPausesIt) {
    Keys("1 key down 0x20\n2 key up 0x20\n");  // Space readies slot 0
    Frames(60);
    const float running = m_lobby->m_countDown;
    EXPECT_LT(running, 4.1f);
    Keys("1 pad 2 connect\n");  // a newcomer pauses it
    Frames(30);
    EXPECT_FLOAT_EQ(m_lobby->m_countDown, running);  // paused in the frame it joined
    Keys("1 pad 2 down start\n2 pad 2 up start\n");
    Frames(10);
    EXPECT_LT(m_lobby->m_countDown, running);  // resumed where it stood
    EXPECT_GT(m_lobby->m_countDown, running - 10 * kStep);
    Keys("1 key down 0x1B\n2 key up 0x1B\n");  // slot 0 ready: Escape unreadies it
    Frames(2);
    EXPECT_FALSE(m_lobby->m_ready[0]);
    EXPECT_EQ(m_lobby->m_countDown, 5.0f);
    EXPECT_EQ(CountDownText().m_color.a, 0.0f);
    EXPECT_EQ(m_lobby->m_exitConfirm.Get(), nullptr);  // unreadying opened no prompt
}

TEST_F(LobbyTest, EscapeInAnIdleLobbyAsksAndFreezesTheSlots) {
    Keys("1 pad 1 connect\n");
    Frames(2);
    ASSERT_TRUE(Has(1));
    Keys("1 key down 0x1B\n2 key up 0x1B\n3 pad 1 down a\n4 pad 1 up a\n");
    Frames(5);
    ASSERT_NE(m_lobby->m_exitConfirm.Get(), nullptr);
    EXPECT_EQ(m_lobby->m_exitConfirm->m_selected, 1);
    EXPECT_FALSE(m_lobby->m_ready[1]);  // frozen
    // Closing the prompt (its cancel button) resumes the lobby as it stood.
    Game().m_menuManager->Pop();
    Frames(2);
    EXPECT_EQ(m_lobby->m_exitConfirm.Get(), nullptr);
    Keys("1 pad 1 down a\n2 pad 1 up a\n");
    Frames(3);
    EXPECT_TRUE(m_lobby->m_ready[1]);
}

TEST_F(LobbyTest, AReadySlotsShipLightFlickersUpToFullPower) {
    Frames(2);
    EXPECT_EQ(Light(0).diffusePower, 0.0f);
    Keys("1 key down 0x0D\n2 key up 0x0D\n");
    Frames(45);
    EXPECT_FLOAT_EQ(Light(0).diffusePower, 3.0f);
    EXPECT_FLOAT_EQ(Light(0).specularPower, 3.0f);
    EXPECT_EQ(Light(1).diffusePower, 0.0f);  // slot 1 has no controller
}

// The game's sound project: a join is heard as a selection, readying and
// unreadying switch the slot's ship light on and off, a leaving pad as a
// step back; the menu music plays throughout.
TEST_F(LobbyTest, JoiningReadyingAndLeavingAreHeard) {
    Frames(2);
    ASSERT_NE(KAUD::g_system, nullptr);
    EXPECT_EQ(Playing("mus/mus_menu"), 1);
    EXPECT_EQ(Playing("sfx_ui/sfx_ui_menu_select"), 0);
    Keys("1 pad 1 connect\n");
    Frames(2);
    EXPECT_EQ(Playing("sfx_ui/sfx_ui_menu_select"), 1);
    Keys("1 key down 0x0D\n2 key up 0x0D\n");
    Frames(3);
    ASSERT_TRUE(m_lobby->m_ready[0]);
    EXPECT_EQ(Playing("sfx_ambient/sfx_ambient_light_on"), 1);
    EXPECT_EQ(Playing("sfx_ambient/sfx_ambient_light_off"), 0);
    Keys("1 key down 0x1B\n2 key up 0x1B\n");
    Frames(3);
    ASSERT_FALSE(m_lobby->m_ready[0]);
    EXPECT_EQ(Playing("sfx_ambient/sfx_ambient_light_on"), 0);  // stopped by the switch-off
    EXPECT_EQ(Playing("sfx_ambient/sfx_ambient_light_off"), 1);
    EXPECT_EQ(Playing("sfx_ui/sfx_ui_menu_back"), 0);
    Keys("1 pad 1 disconnect\n");
    Frames(2);
    EXPECT_EQ(Playing("sfx_ui/sfx_ui_menu_back"), 1);
    EXPECT_EQ(Playing("mus/mus_menu"), 1);
}

}  // namespace
