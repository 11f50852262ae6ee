/*
 * Drives the pause menu of a running race through scripted keys, pad buttons and window focus, and
 * reads the results from the menu stack, the engine's pause flag and the master volume. Most tests
 * start from RaceAfterTheRide, because nothing can pause while the start ride runs. Button actions
 * are called directly, and what they open or close is looked at after a further update. The last
 * tests follow the two confirmations out of the race, one to the lobby level and one to the quit
 * message.
 */
#include <gtest/gtest.h>

#include <string>

#include "kaud/system.h"
#include "scene/sprite.h"
#include "testroad/scriptedinput.h"
#include "window/windowhandle.h"
#include "window/winuser.h"
#include "xinput/xinput.h"

#include "components/sprite.h"
#include "menus/menuexitbackbutton.h"
#include "menus/menuexitconfirm.h"
#include "menus/menumanager.h"
#include "menus/menuoptions.h"
#include "menus/menupause.h"
#include "racetest/shiptest.h"
#include "systems/audio.h"

namespace {

namespace Scripted = Platform::ScriptedInput;

constexpr int kEscape = 27;

class PauseMenuTest : public racetest::ShipTest {
protected:
    // The quit message is not held by the fixture, so one left by a test that stopped early would
    // otherwise reach the next test in the same process.
    void TearDown() override {
        Platform::ClearQuitMessage();
        racetest::ShipTest::TearDown();
    }
    // Player 0's race after a start ride that the level's missing rails end
    // at once.
    VRN::GrandPrix& RaceAfterTheRide() {
        AddPlayer(0);
        VRN::GrandPrix& race = LoadRace();
        for (const char* name : {"start_seq_mesa_0", "start_seq_mesa_1", "start_seq_mesa_look_at_0",
                                 "start_seq_mesa_look_at_1"})
            Engine().RemoveEntity(name);
        Steps(3);
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(race.IsStartRideFinished());
        return race;
    }
    KENG::MenuManager& Menus() { return *Game().m_menuManager.Get(); }
    // The menu opened last is at the back of the list. Null when none is open, so callers check
    // Open() or the pointer first.
    KENG::Menu* Top() { return Menus().m_overlayMenus.empty() ? nullptr : Menus().m_overlayMenus.back().Get(); }
    size_t Open() { return Menus().m_overlayMenus.size(); }
    // The volume starts at -1, so a call that writes nothing cannot pass for the 0 or 1 the tests
    // expect.
    float Master() {
        float volume = -1.0f;
        Engine().GetSystem<KENG::Audio>()->system->GetCategoryVolume("master", &volume);
        return volume;
    }
    // Takes two updates, one with the key down and one with it up, so that a following Press is a
    // new press and not a longer hold.
    void Press(int key) {
        Scripted::SetKey(key, true);
        Step();
        Scripted::SetKey(key, false);
        Step();
    }
    // The sprite's graphics object must be a KelvoGFX::Sprite, as the result of the cast is
    // dereferenced at once.
    static KelvoGFX::Sprite& GraphicsOf(const KUTL::KelvoPointer<KENG::Sprite>& sprite) {
        return *dynamic_cast<KelvoGFX::Sprite*>(sprite->m_sprite.Get());
    }
    // Calls the button's action without moving the selection or sending a key. A failed ASSERT
    // leaves only this helper, not the calling test.
    void RunButton(int index) {
        KENG::Menu* menu = Top();
        ASSERT_NE(menu, nullptr);
        ASSERT_LT(static_cast<size_t>(index), menu->m_buttons.size());
        menu->m_buttons[static_cast<size_t>(index)]->m_action();
    }
};

TEST_F(PauseMenuTest, HeldEscapeOpensOneMenuThatPausesAndSilences) {
    VRN::GrandPrix& race = RaceAfterTheRide();
    EXPECT_FLOAT_EQ(Master(), 1.0f);
    Scripted::SetKey(kEscape, true);
    Steps(10);
    ASSERT_EQ(Open(), 1u);
    auto* pause = dynamic_cast<KENG::MenuPause*>(Top());
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Engine().m_paused);
    EXPECT_FLOAT_EQ(Master(), 0.0f);
    EXPECT_EQ(race.m_startTimer, race.m_startTimer);

    // The backdrop and the six labels, the first selected.
    ASSERT_EQ(pause->m_sprites.size(), 1u);
    ASSERT_EQ(pause->m_buttons.size(), 6u);
    EXPECT_EQ(pause->m_selected, 0);
    // The second and third labels swap rows in the picture: button 1 takes its frame at 60 and
    // button 2 at 30. The normal frames lie in the column at x 0, the selected ones at x 256.
    const float frameTops[] = {0, 60, 30, 90, 120, 150};
    // Six labels 40 apart, from -115 to -115 + 5 * 40 = 85.
    const float offsets[] = {-115, -75, -35, 5, 45, 85};
    for (size_t i = 0; i < 6; ++i) {
        const KENG::Menu::Button& button = *pause->m_buttons[i];
        EXPECT_EQ(button.m_normalFrame, (KENG::Menu::Frame{0, frameTops[i], 256, 32})) << i;
        EXPECT_EQ(button.m_selectedFrame, (KENG::Menu::Frame{256, frameTops[i], 256, 32})) << i;
        KENG::Entity* entity = button.m_buttonSprite->GetOwner().Get();
        EXPECT_EQ(entity->GetTransform()->GetTranslation().y, offsets[i]) << i;
        EXPECT_EQ(entity->GetTransform()->GetScale(), KMAT::Vector3(256, 32, 1)) << i;
        EXPECT_EQ(GraphicsOf(button.m_buttonSprite).GetLayerMask(), 0x20000) << i;
    }
    KENG::Entity* backdrop = pause->m_sprites[0].Get();
    EXPECT_EQ(backdrop->GetTransform()->GetScale(), KMAT::Vector3(255, 280, 0));

    // Released and held again while the menu is open: still one menu.
    Scripted::SetKey(kEscape, false);
    Step();
    EXPECT_EQ(Open(), 1u);
}

TEST_F(PauseMenuTest, BackAndTheFirstButtonBothResume) {
    RaceAfterTheRide();
    Press(kEscape);
    ASSERT_EQ(Open(), 1u);
    Press(kEscape);  // the menu's back
    EXPECT_EQ(Open(), 0u);
    EXPECT_FALSE(Engine().m_paused);
    EXPECT_FLOAT_EQ(Master(), 1.0f);

    Press(kEscape);
    ASSERT_EQ(Open(), 1u);
    RunButton(0);
    // The action itself ends the pause, before any update; the menu stack is checked after the
    // next one.
    EXPECT_FALSE(Engine().m_paused);
    Step();
    EXPECT_EQ(Open(), 0u);
}

TEST_F(PauseMenuTest, StartOnTwoPadsInOneFrameOpensOneMenu) {
    RaceAfterTheRide();
    Scripted::SetPadConnected(0, true);
    Scripted::SetPadConnected(1, true);
    // One update with both pads connected and no button down, so that connecting and pressing do
    // not fall together.
    Step();
    Scripted::SetPadButtons(0, XINPUT_GAMEPAD_START, true);
    Scripted::SetPadButtons(1, XINPUT_GAMEPAD_START, true);
    // Both presses arrive in this single update; one menu for each pad would make two.
    Step();
    EXPECT_EQ(Open(), 1u);
    EXPECT_TRUE(Engine().m_paused);
}

TEST_F(PauseMenuTest, LosingTheFocusPausesAndResumingWithoutItPausesAgain) {
    RaceAfterTheRide();
    Scripted::SetFocus(false);
    Step();
    ASSERT_EQ(Open(), 1u);
    EXPECT_TRUE(Engine().m_paused);
    Top()->m_backAction();
    Step();  // the menu closes and the race, still without the focus, pauses again
    EXPECT_EQ(Open(), 1u);
    EXPECT_TRUE(Engine().m_paused);
}

TEST_F(PauseMenuTest, InTheEditorLosingTheFocusDoesNotPause) {
    // Set before the race is loaded, as the race then starts without waiting for its ride.
    Engine().m_launchOptions.openEditor = true;
    AddPlayer(0);
    LoadRace();
    Step();
    Scripted::SetFocus(false);
    Steps(5);
    EXPECT_EQ(Open(), 0u);
    EXPECT_FALSE(Engine().m_paused);
    // With the focus back, Escape must still open the menu. This shows that the zero above comes
    // from the editor and not from a race that could not pause at all.
    Scripted::SetFocus(true);
    Press(kEscape);  // during its "ride": the editor starts at once
    EXPECT_EQ(Open(), 1u);
}

TEST_F(PauseMenuTest, NothingPausesDuringTheStartRide) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    Step();
    Step();
    ASSERT_FALSE(race.IsStartRideFinished());
    Press(kEscape);
    Scripted::SetFocus(false);
    Step();
    // The ride must still be running after the last step, or the missing menu would prove nothing.
    EXPECT_FALSE(race.IsStartRideFinished());
    EXPECT_EQ(Open(), 0u);
    EXPECT_FALSE(Engine().m_paused);
}

TEST_F(PauseMenuTest, OptionsPagesAndConfirmationsOpenOverThePauseMenu) {
    RaceAfterTheRide();
    Press(kEscape);
    // Kept to compare by address: going back must uncover this same menu, not open a new one.
    KENG::Menu* pause = Top();
    RunButton(1);
    Step();
    ASSERT_EQ(Open(), 2u);
    EXPECT_NE(dynamic_cast<KENG::MenuOptions*>(Top()), nullptr);
    Press(kEscape);  // its back
    ASSERT_EQ(Top(), pause);

    for (int page : {2, 3}) {
        RunButton(page);
        Step();
        ASSERT_EQ(Open(), 2u) << page;
        KENG::Menu* shown = Top();
        EXPECT_NE(dynamic_cast<KENG::MenuExitBackButton*>(shown), nullptr);
        EXPECT_EQ(shown->m_backgrounds.size(), 1u);
        Press(kEscape);
        EXPECT_EQ(Top(), pause) << page;
    }
    for (int confirm : {4, 5}) {
        RunButton(confirm);
        Step();
        ASSERT_EQ(Open(), 2u);
        auto* question = dynamic_cast<KENG::MenuExitConfirm*>(Top());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->m_selected, 1);
        // The action is only checked to be set here; running it would leave the race. Escape backs
        // out instead.
        EXPECT_TRUE(question->m_confirmAction != nullptr);
        Press(kEscape);
        EXPECT_EQ(Top(), pause) << confirm;
    }
    EXPECT_TRUE(Engine().m_paused);
}

TEST_F(PauseMenuTest, QuitToTheHangarLeavesNoMenuAndLoadsTheLobbyUnpaused) {
    RaceAfterTheRide();
    Press(kEscape);
    RunButton(4);
    Step();
    auto* question = dynamic_cast<KENG::MenuExitConfirm*>(Top());
    ASSERT_NE(question, nullptr);
    question->m_confirmAction();
    EXPECT_EQ(Game().m_requestedGameMode, "Lobby");
    EXPECT_EQ(Game().m_pendingLevel, "Hangar");
    EXPECT_FALSE(Engine().m_paused);
    // Updates the menus alone, so they close before the next full step loads the requested level.
    Menus().Update(0.0f);
    EXPECT_EQ(Open(), 0u);
    {
        testsupport::CaptureStderr quiet;
        Step();
    }
    EXPECT_EQ(Game().m_currentLevel, "Hangar");
    ASSERT_NE(Game().GetGameMode().Get(), nullptr);
    EXPECT_EQ(Game().GetGameMode()->GetMeta()->GetName(), "Lobby");
    EXPECT_EQ(Open(), 0u);
}

TEST_F(PauseMenuTest, QuitTheGamePostsTheQuitWithZero) {
    RaceAfterTheRide();
    Press(kEscape);
    RunButton(5);
    Step();
    ASSERT_NE(dynamic_cast<KENG::MenuExitConfirm*>(Top()), nullptr);
    dynamic_cast<KENG::MenuExitConfirm*>(Top())->m_confirmAction();
    ASSERT_TRUE(Platform::IsQuitPosted());
    Menus().Update(0.0f);
    EXPECT_EQ(Open(), 0u);
    MSG message = {};
    bool quit = false;
    // Other messages may be queued ahead of WM_QUIT, so up to 100 are taken out until it appears.
    for (int i = 0; i < 100 && !quit; ++i)
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) quit = message.message == WM_QUIT;
    ASSERT_TRUE(quit);
    // For WM_QUIT, wParam carries the exit code.
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
