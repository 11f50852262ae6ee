/*
 * Checks the game object inside a headless engine: which level files it lists, how launch options
 * set its volumes, in what order a frame calls modes and controllers, and what its lookups return.
 * Files are written to a temporary tree before the engine starts or between frames, and the result
 * is read from the game's members. Call order is read from the shared log that the fixture's
 * logging types fill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "gamefixture.h"

namespace {

using namespace gametest;
using enginetest::HeadlessEngine;

// Works on its own copy, so the game's list keeps its order.
Strings Sorted(Strings names) {
    std::sort(names.begin(), names.end());
    return names;
}

class GameTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, and an engine shutting down at the end of one test
    // writes to it, so it must start empty.
    void SetUp() override { Calls().clear(); }
    LevelTree m_tree;
};

// Five files give two entries: the match is on a lower-case ".xml" ending, so "Intro.XML" and
// "Intro.xml.bak" drop out. Names are not made unique, so both Hangar.xml files count.
TEST_F(GameTest, LevelListHoldsTheBareNamesOfLowerCaseXmlFiles) {
    m_tree.WriteFile("Hangar/Hangar.xml", "");
    m_tree.WriteFile("Hangar/notes.txt", "");
    m_tree.WriteFile("Intro/Intro.XML", "");
    m_tree.WriteFile("Intro/Intro.xml.bak", "");
    m_tree.WriteFile("Old/Hangar.xml", "");  // the same name twice
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    EXPECT_EQ(game.m_levelList, (Strings{"Hangar", "Hangar"}));
    EXPECT_EQ(game.m_levelsFolder, m_tree.Folder() + "\\");
}

TEST_F(GameTest, LevelListFollowsFilesAddedRemovedAndRenamedWhileRunning) {
    for (const char* name : {"A", "B", "C"}) m_tree.Write(name, "");
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    ASSERT_EQ(game.m_levelList, (Strings{"A", "B", "C"}));

    m_tree.Write("D", "");
    m_tree.WriteFile("D/readme.txt", "");
    // File changes reach the list during a frame, so a frame must run before it is checked.
    Frame(engine);
    EXPECT_EQ(game.m_levelList, (Strings{"A", "B", "C", "D"}));

    std::filesystem::remove(m_tree.PathOf("A"));
    Frame(engine);
    // {A, B, C, D} loses A, and D fills slot 0 in its place. List indices are therefore not stable
    // across a removal.
    EXPECT_EQ(game.m_levelList, (Strings{"D", "B", "C"}));  // the last entry moved in

    std::filesystem::rename(m_tree.PathOf("B"), m_tree.PathOf("B").parent_path() / "E.xml");
    std::filesystem::rename(m_tree.PathOf("C"), m_tree.PathOf("C").parent_path() / "C.txt");
    Frame(engine);
    // A rename to E.xml swaps one name for another, and a rename to C.txt counts as a removal. The
    // list is sorted because the resulting order is not part of the check.
    EXPECT_EQ(Sorted(game.m_levelList), (Strings{"D", "E"}));
}

TEST_F(GameTest, MuteOptionsAndTheLevelFolder) {
    struct Case {
        bool mute;
        bool muteMusic;
        float music;
        float effects;
        bool muted;
        bool musicMuted;
    };
    // The two flags stay separate from the volumes: mute alone silences music and effects, yet
    // leaves m_musicMuted false.
    for (const Case& c : {Case{false, false, 1, 1, false, false}, Case{true, false, 0, 0, true, false},
                          Case{false, true, 0, 1, false, true}, Case{true, true, 0, 0, true, true}}) {
        enginetest::HeadlessOptions options;
        options.engineSystems = false;
        // Capturing c by reference works because the engine is built and destroyed within the same
        // pass of the loop.
        options.beforeGame = [&c](KENG::Engine& engine) {
            engine.m_launchOptions.mute = c.mute;
            engine.m_launchOptions.muteMusic = c.muteMusic;
            engine.m_launchOptions.levelDirectory = "/no/such/folder";
        };
        HeadlessEngine engine(options);
        const KENG::Game& game = *engine->GetGame();
        SCOPED_TRACE(std::to_string(c.mute) + std::to_string(c.muteMusic));
        EXPECT_EQ(game.m_musicVolume, c.music);
        EXPECT_EQ(game.m_effectsVolume, c.effects);
        EXPECT_EQ(game.m_muted, c.muted);
        EXPECT_EQ(game.m_musicMuted, c.musicMuted);
        // A level folder that does not exist falls back to the resource tree's.
        EXPECT_EQ(game.m_levelsFolder, "..\\..\\Resources\\Levels\\");
        EXPECT_NE(game.m_menuManager.Get(), nullptr);
    }
}

TEST_F(GameTest, ControllersRunInNumberOrderBetweenTheModesUpdateAndPostUpdate) {
    HeadlessEngine engine(m_tree.Options(false));
    KENG::Game& game = *engine->GetGame();
    // Inserted as 3, 0, 1 so that running in order of creation would fail; the expected order is
    // 0, 1, 3.
    for (int number : {3, 0, 1}) {
        auto controller = engine->m_factory.Create("LoggingController").DynamicCast<KENG::Controller>();
        controller->m_number = number;
        game.m_controllers[number] = controller;
    }
    Frame(engine);  // no game mode: the controllers wait
    EXPECT_TRUE(Calls().empty());

    game.m_currentGameMode = engine->m_factory.Create("MainMenu").DynamicCast<KENG::GameMode>();
    Frame(engine);
    Strings updates;
    std::copy_if(Calls().begin(), Calls().end(), std::back_inserter(updates),
                 [](const std::string& call) { return call.ends_with("Update"); });
    EXPECT_EQ(updates, (Strings{"MainMenu.Update", "C0.Update", "C1.Update", "C3.Update", "MainMenu.PostUpdate"}));

    // Destruction: the mode shuts down; every controller goes.
    Calls().clear();
    // The pointer reads empty once its object is destroyed, so it can witness the controller's end
    // after the engine has shut down.
    KUTL::KelvoPointer<KENG::Controller> kept = game.GetController(1);
    engine.Shutdown();
    EXPECT_EQ(Calls(), (Strings{"MainMenu.Shutdown"}));
    EXPECT_EQ(kept.Get(), nullptr);
}

TEST_F(GameTest, LookupsGiveEmptyPointersWhenNothingMatches) {
    HeadlessEngine engine(m_tree.Options(false));
    KENG::Game& game = *engine->GetGame();
    game.m_currentGameMode = engine->m_factory.Create("MainMenu").DynamicCast<KENG::GameMode>();
    EXPECT_NE(game.GetGameMode<MainMenu>().Get(), nullptr);
    EXPECT_EQ(game.GetGameMode<Lobby>().Get(), nullptr);
    EXPECT_EQ(game.GetController(7).Get(), nullptr);

    auto controller = engine->m_factory.Create("Controller").DynamicCast<KENG::Controller>();
    game.m_controllers[2] = controller;
    KUTL::KelvoPointer<KENG::Entity> ship = engine->CreateEntity("Ship");
    KUTL::KelvoPointer<KENG::Entity> other = engine->CreateEntity("Other");
    KUTL::KelvoPointer<KENG::Agent> agent = ship->AddComponent<KENG::Agent>();
    controller->SetAgent(agent);
    KUTL::KelvoPointer<KENG::Component> otherTransform = other->GetTransform();

    EXPECT_EQ(game.GetControllerByEntity(ship).Get(), controller.Get());
    EXPECT_EQ(game.GetControllerByEntity(other).Get(), nullptr);
    EXPECT_EQ(game.GetControllerByEntity(KUTL::KelvoPointer<KENG::Entity>()).Get(), nullptr);
    // Another component of the agent's entity is enough to find the controller; the agent itself
    // is not needed.
    EXPECT_EQ(game.GetControllerOf(ship->GetTransform()).Get(), controller.Get());
    EXPECT_EQ(game.GetControllerOf(otherTransform).Get(), nullptr);

    // Releasing through a component of an uncontrolled entity must leave other controllers' agents
    // in place.
    game.ReleaseControllerOf(otherTransform);
    EXPECT_EQ(controller->m_agent.Get(), agent.Get());
    game.ReleaseControllerOf(agent);
    EXPECT_EQ(controller->m_agent.Get(), nullptr);
    EXPECT_NE(agent.Get(), nullptr);  // the agent itself is left alone
}

TEST_F(GameTest, StringQueryAnswersEmptyInTheBase) {
    HeadlessEngine engine(m_tree.Options(false));
    EXPECT_EQ(engine->GetGame()->GetString("anything"), "");
}

}  // namespace
