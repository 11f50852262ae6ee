/*
 * Plays scripted key presses and checks which players join the game and which controller number
 * the keyboard is given to. A script is loaded first and then played by Step, so a press has its
 * effect only once its frame has run. The results are read from the game's controller map and its
 * keyboard controller number. Joining needs a current game mode with room for another player,
 * while choosing the keyboard's controller works without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "racetest/racetest.h"

#include "framework/gamemode.h"
#include "testsupport/capture.h"

namespace {

class VarniskTest : public racetest::RaceTest {
protected:
    // A plain game mode with the given player limit made current.
    KENG::GameMode& UseGameMode(int maxPlayers = 4) {
        // Until a mode is put here or a race is started there is no current game mode, and joining
        // adds nobody.
        Game().m_currentGameMode = Engine().m_factory.Create("GameMode").DynamicCast<KENG::GameMode>();
        Game().m_currentGameMode->m_maxPlayers = maxPlayers;
        return *Game().m_currentGameMode;
    }
    // The join key pressed at every odd frame and released at the next,
    // presses times; the steps are run.
    void PressJoinKey(int presses) {
        // Two presses give down at 1, up at 2, down at 3 and up at 4. Frames count from the load,
        // so a later call begins at 1 again. The release in between is needed because a held key
        // joins only once.
        std::string script;
        for (int i = 0; i < presses; ++i)
            script += std::to_string(2 * i + 1) + " key down 0x30\n" + std::to_string(2 * i + 2) + " key up 0x30\n";
        ASSERT_TRUE(m_engine->LoadScript(script));
        for (int i = 0; i < 2 * presses; ++i) Step();
    }
    std::vector<int> Numbers() {
        std::vector<int> numbers;
        // The map runs in order of number, not of joining, so the expected lists ascend. Each
        // entry must be a player whose own number agrees with its key.
        for (const auto& [number, controller] : Game().m_controllers) {
            EXPECT_NE(dynamic_cast<VRN::Player*>(controller.Get()), nullptr) << number;
            EXPECT_EQ(controller->m_number, number);
            numbers.push_back(number);
        }
        return numbers;
    }
};

TEST_F(VarniskTest, TheJoinKeyAddsTheFirstFreeNumberUpToTheLimit) {
    UseGameMode(4);
    PressJoinKey(4);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3}));
    PressJoinKey(1);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3}));

    // With 0 and 2 taken, the next press fills the gap at 1 instead of going on to 3.
    Game().m_controllers.clear();
    AddPlayer(0);
    AddPlayer(2);
    PressJoinKey(1);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
}

TEST_F(VarniskTest, AHeldJoinKeyAddsOnePlayer) {
    UseGameMode(4);
    ASSERT_TRUE(m_engine->LoadScript("1 key down 0x30\n"));
    // The limit leaves room for a player in each of these four frames, so a single one shows that
    // only the press itself counts.
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(Numbers(), (std::vector<int>{0}));
}

TEST_F(VarniskTest, TheJoinKeyAddsNobodyWithoutAGameModeOrAtItsLimit) {
    PressJoinKey(1);
    EXPECT_TRUE(Game().m_controllers.empty());
    // The limit is on how many players there are, not on their numbers: 0 and 3 make two, so
    // nobody joins although 1 is free.
    UseGameMode(2);
    AddPlayer(0);
    AddPlayer(3);
    PressJoinKey(1);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 3}));
}

TEST_F(VarniskTest, AddPlayerAnswersEmptyWithoutAGameModeOrAtTheLimit) {
    EXPECT_EQ(Game().AddPlayer(0).Get(), nullptr);
    UseGameMode(1);
    // Number 2 is accepted under a limit of 1 because the map is still empty; after that even
    // number 0 is refused.
    KUTL::KelvoPointer<VRN::Player> first = Game().AddPlayer(2);
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first->m_number, 2);
    EXPECT_EQ(Game().GetController(2).Get(), first.Get());
    EXPECT_EQ(Game().AddPlayer(0).Get(), nullptr);
}

// The map keeps the player it holds; the new one is returned all the same.
TEST_F(VarniskTest, AddPlayerForATakenNumberKeepsTheMapsPlayer) {
    UseGameMode(4);
    VRN::Player& held = AddPlayer(1);
    KUTL::KelvoPointer<VRN::Player> added = Game().AddPlayer(1);
    ASSERT_NE(added.Get(), nullptr);
    EXPECT_NE(added.Get(), &held);
    EXPECT_EQ(Game().GetController(1).Get(), &held);
    EXPECT_EQ(Game().m_controllers.size(), 1u);
}

TEST_F(VarniskTest, APlayerJoiningTheRaceStartsOnTheFinishLine) {
    StartRace();
    Step();  // the race's first frame makes the finish line
    KENG::CheckPoint* finish = Track().GetFinishLine().Get();
    ASSERT_NE(finish, nullptr);
    // The capture starts after the race's first frame, so the line found in it comes from the
    // join.
    testsupport::CaptureStdout out;
    PressJoinKey(1);
    const std::string text = out.Text();
    KENG::Controller* joined = Game().GetController(0).Get();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetCurrentCheckPoint().Get(), finish);
    EXPECT_EQ(joined->GetLastCheckPoint().Get(), finish);
    EXPECT_NE(text.find("Checkpoint set!\n"), std::string::npos);
}

TEST_F(VarniskTest, APlayerJoiningOutsideTheRaceHasNoCheckPoint) {
    UseGameMode(4);
    PressJoinKey(1);
    KENG::Controller* joined = Game().GetController(0).Get();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetCurrentCheckPoint().Get(), nullptr);
    EXPECT_EQ(joined->GetLastCheckPoint().Get(), nullptr);
}

TEST_F(VarniskTest, KeyboardOwnerKeysPickAControllerThatExists) {
    struct Case {
        const char* name;
        std::vector<int> controllers;
        const char* keys;  // pressed in the same frame
        int expected;
    };
    // A digit key asks for the controller numbered one less. In the third case '4' picks 3
    // although '3' is pressed after it; in the last, '4' asks for 3, which is missing, so '2' wins
    // with 1.
    const Case cases[] = {
        {"'2' with a controller numbered 1", {0, 1}, "2", 1},
        {"'3' without a controller numbered 2", {0, 1}, "3", 0},
        {"several keys: the highest with a controller", {0, 1, 3}, "1243", 3},
        {"several keys, the highest without one", {0, 1}, "124", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().m_controllers.clear();
        // The same game serves every case, so the last case's choice must be cleared or it could
        // pass for this one's.
        Game().m_keyboardController = 0;
        // No game mode is current here, so Game().AddPlayer would answer empty; the fixture's own
        // AddPlayer still puts the player in.
        for (int number : c.controllers) AddPlayer(number);
        std::string script;
        for (const char* key = c.keys; *key; ++key) {
            // The digit keys' virtual-key codes are their characters.
            script += "1 key down " + std::to_string(static_cast<int>(*key)) + "\n";
            script += "3 key up " + std::to_string(static_cast<int>(*key)) + "\n";
        }
        ASSERT_TRUE(m_engine->LoadScript(script));
        Step();
        EXPECT_EQ(Game().m_keyboardController, c.expected);
        // These two steps reach the release at frame 3; without them the keys would still be held
        // when the next case presses them.
        Step();
        Step();
    }
}

TEST_F(VarniskTest, AHeldKeyChoosesOnce) {
    AddPlayer(0);
    AddPlayer(1);
    ASSERT_TRUE(m_engine->LoadScript("1 key down 0x32\n"));
    Step();
    EXPECT_EQ(Game().m_keyboardController, 1);
    // Putting the number back by hand makes a repeated choice visible: it would turn to 1 again in
    // the next step.
    Game().m_keyboardController = 0;
    Step();  // still held: not pressed again
    EXPECT_EQ(Game().m_keyboardController, 0);
}

}  // namespace
