/*
 * Drives player controllers through spawning, death and respawning, debug switches, scoring and
 * checkpoints. Controllers and the game mode are made by the engine's factory and hung on the
 * game, after which a test either runs whole frames or calls a controller directly. Mode calls
 * land in a log shared by the tests, which Count searches by exact text. The engine has to exist
 * before a controller or mode is made, and several tests carry state from one step to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gamefixture.h"

#include "components/camera.h"
#include "components/checkpoint.h"
#include "systems/inputsystem.h"

namespace {

using namespace gametest;
using enginetest::HeadlessEngine;

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives a single test, so entries from an earlier one would spoil the counts.
        Calls().clear();
        m_engine = std::make_unique<HeadlessEngine>(m_tree.Options());
        m_game = (*m_engine)->GetGame().Get();
    }
    // The engine goes before m_tree, whose options it was built with. From here on m_game dangles.
    void TearDown() override { m_engine.reset(); }

    KENG::Engine& Engine() { return **m_engine; }

    KUTL::KelvoPointer<KENG::Controller> AddController(int number) {
        auto controller = Engine().m_factory.Create("LoggingController").DynamicCast<KENG::Controller>();
        controller->m_number = number;
        // The map key and m_number have to agree, since the controller is stored under the number
        // it carries.
        m_game->m_controllers[number] = controller;
        return controller;
    }

    MainMenu& StartMode() {
        m_game->m_currentGameMode = Engine().m_factory.Create("MainMenu").DynamicCast<KENG::GameMode>();
        // The cast is unchecked and relies on the factory giving a MainMenu for that name. The
        // reference stays good while the game holds this mode.
        return static_cast<MainMenu&>(*m_game->m_currentGameMode);
    }

    size_t Count(const std::string& call) const { return std::count(Calls().begin(), Calls().end(), call); }

    LevelTree m_tree;
    std::unique_ptr<HeadlessEngine> m_engine;
    KENG::Game* m_game = nullptr;
};

// The mode hands back no agent here, so the respawn stays pending and the same three questions
// come again in the next frame: three frames, three calls of each.
TEST_F(ControllerTest, BaseModeIsAskedForAnAgentOnEveryFrame) {
    auto controller = AddController(0);
    StartMode();
    for (int i = 0; i < 3; ++i) Frame(*m_engine);
    EXPECT_EQ(Count("MainMenu.CanSpawn"), 3u);
    EXPECT_EQ(Count("MainMenu.GetSpawnTransform"), 3u);
    EXPECT_EQ(Count("MainMenu.SpawnAgent"), 3u);
    EXPECT_TRUE(controller->m_respawnPending);
}

TEST_F(ControllerTest, RespawnWaitsTheDelayCountedFromTheDeathSignal) {
    auto controller = AddController(0);
    controller->m_respawnDelay = 0.2f;
    StartMode().m_spawnAgents = true;
    KUTL::KelvoPointer<KENG::Entity> camera = Engine().CreateEntity("Cam");
    controller->SetCamera(camera->AddComponent<KENG::Camera>());
    controller->SetCamera(KUTL::KelvoPointer<KENG::Camera>());  // ignored
    // Setting a camera puts its entity among the owned ones, which is why Cam disappears in the
    // clean-up below.
    ASSERT_EQ(controller->m_ownedEntities.size(), 1u);

    Frame(*m_engine, 1.0f);
    ASSERT_NE(controller->m_agent.Get(), nullptr);
    EXPECT_FALSE(controller->m_respawnPending);
    EXPECT_EQ(controller->GetAgentEntity()->m_name, "Ship");
    EXPECT_EQ(m_game->GetControllerByEntity(controller->GetAgentEntity()).Get(), controller.Get());

    controller->KillAgent();          // health 0: it dies in its own update
    Frame(*m_engine, 1.0f);           // death signal (timer 0), ship removed at the frame's end
    EXPECT_EQ(Find(*m_engine, "Ship"), nullptr);
    EXPECT_EQ(controller->m_agent.Get(), nullptr);
    // The one-second frame in which the ship dies does not count towards the 0.2 s delay;
    // otherwise the clean-up would come a frame early.
    EXPECT_FLOAT_EQ(controller->m_respawnTimer, 0.0f);

    Frame(*m_engine, 0.1f);  // 0.1 s after the death
    EXPECT_NE(Find(*m_engine, "Cam"), nullptr);
    EXPECT_FALSE(controller->m_respawnPending);
    // Reaching the delay exactly is enough: 0.1 and 0.1 make 0.2. Clean-up and spawning are
    // separate steps, so the new ship appears one frame later.
    Frame(*m_engine, 0.1f);  // 0.2 s: the owned entities go, respawn pending
    EXPECT_EQ(Find(*m_engine, "Cam"), nullptr);
    EXPECT_TRUE(controller->m_respawnPending);
    EXPECT_TRUE(controller->m_ownedEntities.empty());
    Frame(*m_engine, 0.1f);
    EXPECT_NE(controller->m_agent.Get(), nullptr);
    EXPECT_FALSE(controller->m_respawnPending);
}

TEST_F(ControllerTest, SpawnPointOverrideNeedsNeitherTheDelayNorTheMode) {
    auto controller = AddController(1);
    controller->m_respawnDelay = 100.0f;
    MainMenu& mode = StartMode();
    mode.m_spawnAgents = true;
    mode.m_destructibleAgents = false;
    Frame(*m_engine);
    ASSERT_NE(controller->m_agent.Get(), nullptr);

    // From here the mode would refuse a spawn, so a new ship can come only through the override.
    mode.m_allowSpawn = false;
    controller->KillAgent();  // no Destructible: the entity is removed by name
    controller->m_respawnAtSpawnPoint = true;
    controller->m_spawnPosition = KMAT::Vector3(4, 5, 6);
    // This is a unit quaternion, 0.36 + 0.64 = 1, so normalizing it would not change the 0.6
    // expected below.
    controller->m_spawnRotation = KMAT::Quaternion(0, 0, 0.6f, 0.8f);
    // Clears away the first spawn, so the counts below cover the respawn alone.
    Calls().clear();
    Frame(*m_engine);  // the old ship goes at the frame's end
    Frame(*m_engine);  // clean-up, respawn pending
    Frame(*m_engine);  // the new ship
    EXPECT_EQ(Count("MainMenu.CanSpawn"), 0u);
    // The override skips the permission question, but the mode still builds the ship.
    EXPECT_EQ(Count("MainMenu.SpawnAgent"), 1u);
    ASSERT_NE(controller->m_agent.Get(), nullptr);
    // The override serves one respawn and is then switched off.
    EXPECT_FALSE(controller->m_respawnAtSpawnPoint);
    EXPECT_FALSE(controller->m_respawnPending);
    KENG::Transform& ship = *controller->GetAgentEntity()->GetTransform();
    EXPECT_FLOAT_EQ(ship.GetTranslation().y, 5.0f);
    EXPECT_FLOAT_EQ(ship.GetRotation().k, 0.6f);
}

TEST_F(ControllerTest, DebugSwitchesFollowKeyChordsAndTheOwnPad) {
    // Letter keys use their Windows virtual-key codes, and the pad values are XInput button bits.
    constexpr int C = 0x43, G = 0x47, H = 0x48, M = 0x4D;
    constexpr uint16_t up = 0x0001, down = 0x0002, ls = 0x0100, rs = 0x0200;
    struct Step {
        const char* label;
        std::vector<int> held;     // down in both frames
        std::vector<int> pressed;  // down in this frame only
        uint16_t padHeld;
        uint16_t padPressed;
        bool mode, energy, flight;        // controller 0 afterwards
        bool otherMode;                   // controller -1 afterwards
    };
    // Rows build on each other: each starts from the switches the previous one left, so moving or
    // removing a row changes later expectations. A chord toggles when one key is held and the
    // other is newly down, in either order. G and M do their work only while the mode is on, yet
    // energy and flight keep their values when it goes off. In the last row keys and pad complete
    // the chord together; two toggles would cancel out and leave the mode on.
    const Step steps[] = {
        {"C held, H pressed", {C}, {H}, 0, 0, true, false, false, true},
        {"both held", {C, H}, {}, 0, 0, true, false, false, true},
        {"H pressed again", {C}, {H}, 0, 0, false, false, false, false},
        {"G while off", {}, {G}, 0, 0, false, false, false, false},
        {"H held, C pressed", {H}, {C}, 0, 0, true, false, false, true},
        {"G and M", {}, {G, M}, 0, 0, true, true, true, true},
        {"pad: left held, right pressed", {}, {}, ls, rs, false, true, true, true},
        {"pad: right held, left pressed", {}, {}, rs, ls, true, true, true, true},
        {"pad d-pad up and down", {}, {}, 0, up | down, true, false, false, true},
        {"keys and pad together toggle once", {C}, {H}, ls, rs, false, false, false, false},
    };
    auto first = AddController(0);
    auto keyboardOnly = AddController(-1);
    KENG::Input& input = *Engine().GetSystem<KENG::Input>();
    // The key states are 256 bits in four words: C is 67, which lands in word 1, bit 3.
    auto set = [](std::bitset<64>* sets, int key) { sets[key / 64].set(key % 64); };
    for (const Step& step : steps) {
        for (int i = 0; i < 4; ++i) input.m_bitSetArray[i].reset(), input.m_lastBitSetArray[i].reset();
        // A held key is set in both the current and the last state. A pressed key is set in the
        // current one alone, and that difference makes it a new press.
        for (int key : step.held) set(input.m_bitSetArray, key), set(input.m_lastBitSetArray, key);
        for (int key : step.pressed) set(input.m_bitSetArray, key);
        // Pad 0 belongs to controller 0. Controller -1 has no pad, so the pad rows must leave its
        // mode alone.
        input.m_xinputStateArray[0].Gamepad.wButtons = step.padHeld | step.padPressed;
        input.m_lastxinputStateArray[0].Gamepad.wButtons = step.padHeld;
        // Updating the controllers directly lets them read the states written above, without
        // running an engine frame in between.
        first->Update(0.0f);
        keyboardOnly->Update(0.0f);
        EXPECT_EQ(first->m_debugMode, step.mode) << step.label;
        EXPECT_EQ(first->m_debugEnergy, step.energy) << step.label;
        EXPECT_EQ(first->m_debugFlight, step.flight) << step.label;
        EXPECT_EQ(keyboardOnly->m_debugMode, step.otherMode) << step.label;
    }
}

TEST_F(ControllerTest, ScoreToWinAsksTheModeToEnd) {
    struct Case {
        int toWin;
        int score;
        size_t asks;
    };
    auto controller = AddController(0);
    controller->SetScore(50);  // no game mode: only stored
    EXPECT_EQ(controller->m_score, 50);
    MainMenu& mode = StartMode();
    // The mode is asked once the score reaches or passes the target, so 2 of 3 does nothing while
    // 3 and 7 both ask. A target of 0 means no limit: even 100 does not ask.
    for (const Case& c : {Case{3, 2, 0}, Case{3, 3, 1}, Case{3, 7, 1}, Case{0, 100, 0}}) {
        Calls().clear();
        mode.m_scoreToWin = c.toWin;
        controller->SetScore(c.score);
        EXPECT_EQ(controller->m_score, c.score);
        EXPECT_EQ(Count("MainMenu.ShouldEndGame(controller,Score)"), c.asks) << c.toWin << "/" << c.score;
        EXPECT_EQ(Count("MainMenu.EndGame"), c.asks) << c.toWin << "/" << c.score;
    }
}

TEST_F(ControllerTest, CheckpointsPrintAndScoreOnArrival) {
    auto controller = AddController(0);
    auto checkpoint = [&](const char* name, int value) {
        auto point = Engine().CreateEntity(name)->AddComponent<KENG::CheckPoint>();
        point->m_scoreValue = value;
        return point;
    };
    auto first = checkpoint("One", 1);
    auto second = checkpoint("Two", 2);
    auto third = checkpoint("Three", 1);
    struct Step {
        KUTL::KelvoPointer<KENG::CheckPoint> point;
        bool arrived;
        bool addScore;
        const char* printed;
        int score;
        int reached;
    };
    // Rows run in order on one controller. Setting the current checkpoint again does nothing.
    // Arriving at Two adds its value, 0 + 2 = 2, and counts one reached; with scoring off, Three
    // changes neither number. A null pointer clears the current checkpoint but is not an arrival,
    // even with the flag set.
    const Step steps[] = {
        {first, false, true, "Checkpoint set!\n", 0, 0},
        {first, true, true, "", 0, 0},  // the current one again
        {second, true, true, "Checkpoint set!\nCheckpoint arrive!\n", 2, 1},
        {third, true, false, "Checkpoint set!\nCheckpoint arrive!\n", 2, 1},
        {KUTL::KelvoPointer<KENG::CheckPoint>(), true, true, "Checkpoint set!\n", 2, 1},
    };
    for (const Step& step : steps) {
        controller->m_addScoreOnCheckPointArrival = step.addScore;
        testsupport::CaptureFd out(1);
        controller->SetCurrentCheckPoint(step.point, step.arrived);
        EXPECT_EQ(out.Text(), step.printed);
        EXPECT_EQ(controller->m_score, step.score);
        EXPECT_EQ(controller->m_checkPointsReached, step.reached);
        EXPECT_EQ(controller->GetCurrentCheckPoint().Get(), step.point.Get());
    }
}

TEST_F(ControllerTest, DistancePastTheLastCheckpointAlongItsUp) {
    auto controller = AddController(0);
    // Without a last checkpoint the distance is 0.
    EXPECT_EQ(controller->GetDistancePastLastCheckPoint(KMAT::Vector3(1, 2, 3)), 0.0f);
    auto entity = Engine().CreateEntity("Gate");
    entity->GetTransform()->SetTranslation(KMAT::Vector3(0, 10, 0));
    controller->SetLastCheckPoint(entity->AddComponent<KENG::CheckPoint>());
    // Only the part along the checkpoint's up counts: 15 - 10 = 5, whatever x and z are. A point
    // short of the checkpoint gives a negative distance, 8 - 10 = -2.
    EXPECT_FLOAT_EQ(controller->GetDistancePastLastCheckPoint(KMAT::Vector3(7, 15, -3)), 5.0f);
    EXPECT_FLOAT_EQ(controller->GetDistancePastLastCheckPoint(KMAT::Vector3(0, 8, 0)), -2.0f);
    // Turned a quarter about z: up points along -x.
    entity->GetTransform()->SetRotation(KMAT::Quaternion(0, 0, 0.70710678f, 0.70710678f));
    // The offset is (-3, 0, 0) and up is now (-1, 0, 0), so their dot product is 3. The tolerance
    // allows for the rounded quaternion.
    EXPECT_NEAR(controller->GetDistancePastLastCheckPoint(KMAT::Vector3(-3, 10, 0)), 3.0f, 1e-5f);
}

}  // namespace
