/*
 * Drives a game mode through the engine fixture and checks its time limit, its rule for ending the
 * game, the reset of controllers and the spawn commands it gives to the editor. Each test builds
 * an engine from the fixture tree, calls the mode directly instead of running whole engine frames,
 * then compares engine state or the call log with what it expects. That log, reached through
 * Calls(), is shared by the tests: logged objects append strings to it, and Count looks for exact
 * matches. It therefore has to be emptied before a count means anything, which SetUp does for each
 * test and the time limit loop does again for each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gamefixture.h"

#include "components/body.h"
#include "components/decal.h"
#include "components/model.h"
#include "systems/editor.h"

namespace {

using namespace gametest;
using enginetest::HeadlessEngine;

class GameModeTest : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }

    // The mode comes from the factory, so it has an object id that a test can later hand to
    // DestroyObject.
    KUTL::KelvoPointer<MainMenu> NewMode(HeadlessEngine& engine) {
        return engine->m_factory.Create("MainMenu").DynamicCast<MainMenu>();
    }

    // Compares whole strings, arguments included, so a call logged with another reason or
    // controller is not counted.
    size_t Count(const std::string& call) const { return std::count(Calls().begin(), Calls().end(), call); }

    LevelTree m_tree;
};

TEST_F(GameModeTest, TimeLimitEndsTheGameOnEveryFrameOnceReached) {
    struct Case {
        const char* label;
        float limit;
        bool waiting;
        bool ended;
        int frames;
        float dt;
        float elapsed;
        size_t ends;
    };
    // The third and fourth frames matter most in the second row: 20 second steps give 20, 40, 60,
    // 80 and 100, so the limit of 60 is met on frames 3, 4 and 5 and the game is ended three
    // times. Two steps of 29.9 stop at 59.8 and end nothing. While waiting or ended the clock
    // itself stands still, hence an elapsed time of 0.
    const Case cases[] = {
        {"no limit", 0.0f, false, false, 1000, 1.0f, 1000.0f, 0},
        {"limit reached on frame 3", 60.0f, false, false, 5, 20.0f, 100.0f, 3},
        {"just short", 60.0f, false, false, 2, 29.9f, 59.8f, 0},
        {"waiting to start", 60.0f, true, false, 5, 20.0f, 0.0f, 0},
        {"ended", 60.0f, false, true, 5, 20.0f, 0.0f, 0},
    };
    HeadlessEngine engine(m_tree.Options(false));
    for (const Case& c : cases) {
        Calls().clear();
        auto mode = NewMode(engine);
        mode->m_timeLimit = c.limit;
        mode->m_waitingToStart = c.waiting;
        mode->m_gameEnded = c.ended;
        for (int i = 0; i < c.frames; ++i) mode->Update(c.dt);
        EXPECT_NEAR(mode->m_elapsedTime, c.elapsed, 1e-3f) << c.label;
        EXPECT_EQ(Count("MainMenu.ShouldEndGame(none,TimeLimit)"), c.ends) << c.label;
        EXPECT_EQ(Count("MainMenu.EndGame"), c.ends) << c.label;
    }
}

TEST_F(GameModeTest, OnlyScoreAndTimeLimitEndTheGame) {
    HeadlessEngine engine(m_tree.Options(false));
    KENG::GameMode base;
    // The reason is matched exactly: a different case, a plural, a trailing space or an empty
    // string does not end the game.
    for (const char* reason : {"score", "Scores", "", "timelimit", "Score ", "Lap"})
        EXPECT_FALSE(base.ShouldEndGame(KUTL::KelvoPointer<KENG::Controller>(), reason)) << reason;
    for (const char* reason : {"Score", "TimeLimit"})
        EXPECT_TRUE(base.ShouldEndGame(KUTL::KelvoPointer<KENG::Controller>(), reason)) << reason;
    // Starts away from zero, with a sum of 26, so that a sum of 0 afterwards proves that
    // GetSpawnTransform wrote to the position.
    KMAT::Vector3 position(5, 6, 7, 8);
    KMAT::Quaternion rotation(1, 0, 0, 0);
    EXPECT_TRUE(base.CanSpawn(KUTL::KelvoPointer<KENG::Controller>()));
    base.GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller>(), position, rotation);
    EXPECT_EQ(position.x + position.y + position.z + position.w, 0.0f);
    EXPECT_EQ(rotation.r, 1.0f);
    EXPECT_EQ(rotation.i, 0.0f);
    EXPECT_EQ(base.SpawnAgent(KUTL::KelvoPointer<KENG::Controller>(), position, rotation).Get(), nullptr);
}

TEST_F(GameModeTest, InitializeResetsEveryControllerInNumberOrder) {
    HeadlessEngine engine(m_tree.Options(false));
    KENG::Game& game = *engine->GetGame();
    // Added as 2 then 0 and with a gap at 1, so the expected order C0, C2 can come only from the
    // numbers and not from the order of insertion.
    for (int number : {2, 0}) {
        auto controller = engine->m_factory.Create("LoggingController").DynamicCast<KENG::Controller>();
        controller->m_number = number;
        controller->m_debugMode = controller->m_debugEnergy = controller->m_debugFlight = true;
        controller->m_checkPointsReached = 4;
        controller->m_score = 9;
        game.m_controllers[number] = controller;
    }
    NewMode(engine)->Initialize();  // no Editor system: the spawn commands are skipped
    // The scores go through SetScore, which is logged, and both resets come before the mode's own
    // Initialize entry.
    EXPECT_EQ(Calls(), (Strings{"C0.SetScore(0)", "C2.SetScore(0)", "MainMenu.Initialize"}));
    for (const auto& [number, controller] : game.m_controllers) {
        EXPECT_FALSE(controller->m_debugMode || controller->m_debugEnergy || controller->m_debugFlight);
        EXPECT_EQ(controller->m_checkPointsReached, 0);
        EXPECT_EQ(controller->m_score, 0);
    }
}

TEST_F(GameModeTest, SpawnCommandsGoToTheEditorAndFollowTheNewestMode) {
    // Unlike Options(false) in the tests above, the default options bring up the Editor system,
    // which is dereferenced on the next line.
    HeadlessEngine engine(m_tree.Options());
    KENG::Editor& editor = *engine->GetSystem<KENG::Editor>();
    auto first = NewMode(engine);
    first->Initialize();
    Strings names;
    for (const auto& spawner : editor.m_spawners) names.push_back(spawner.name);
    // The order counts: the table of cases below picks its spawner by index.
    const Strings expected{"SoundEmitter", "ParticleEmitter", "PointLight", "Decal", "KillBox",
                           "PushBox",      "EnvironmentVolume", "Rail",    "Trigger"};
    EXPECT_EQ(names, expected);

    auto second = NewMode(engine);
    second->Initialize();
    // Still nine and not eighteen: a second Initialize takes over the existing commands instead of
    // adding its own.
    ASSERT_EQ(editor.m_spawners.size(), 9u);
    for (const auto& spawner : editor.m_spawners) {
        // Comparing reference blocks tells which mode a callback is bound to without invoking it.
        EXPECT_EQ(spawner.callback->Target().block, second->m_self.GetReferenceCount()) << spawner.name;
        EXPECT_TRUE(spawner.text.empty());
    }
    // With the first mode gone, the spawns below can work only through the second one.
    engine->m_factory.DestroyObject(first->m_objectID);

    struct Case {
        const char* command;
        const char* entity;
        Strings components;
    };
    // Rows follow the order of m_spawners, and the components are listed in the order
    // ComponentTypes reports them. The environment volume differs twice: its entity name is
    // shorter than its command, and its own component comes before Model and Body.
    const Case cases[] = {
        {"SoundEmitter", "SoundEmitter", {"Transform", "Model", "Body", "Emitter"}},
        {"ParticleEmitter", "ParticleEmitter", {"Transform", "Model", "Body", "ParticleSystem"}},
        {"PointLight", "PointLight", {"Transform", "Model", "Body", "PointLight"}},
        {"Decal", "Decal", {"Transform", "Model", "Body", "Decal"}},
        {"KillBox", "KillBox", {"Transform", "Model", "Body", "KillBox"}},
        {"PushBox", "PushBox", {"Transform", "Model", "Body", "PushBox"}},
        {"EnvironmentVolume", "EnviroVolume", {"Transform", "EnvironmentVolume", "Model", "Body"}},
        {"Rail", "Rail", {"Transform", "Model", "Body", "Rail"}},
        {"Trigger", "Trigger", {"Transform", "Model", "Body", "Trigger"}},
    };
    const KMAT::Vector3 at(10, 20, 30);
    for (size_t i = 0; i < std::size(cases); ++i) {
        KUTL::KelvoPointer<KENG::Entity> entity = editor.m_spawners[i].callback->Invoke(at);
        ASSERT_NE(entity.Get(), nullptr) << cases[i].command;
        EXPECT_EQ(entity->m_name, cases[i].entity);
        EXPECT_EQ(ComponentTypes(*entity), cases[i].components) << cases[i].command;
    }

    // Placement: through the body, or the transform first with a scale.
    EXPECT_FLOAT_EQ(Find(engine, "SoundEmitter")->GetTransform()->GetTranslation().z, 30.0f);
    EXPECT_EQ(Find(engine, "SoundEmitter")->GetBody()->m_shapeName, "sphere");
    KENG::Entity& decal = *Find(engine, "Decal");
    // Spawned at z 30 but placed at 50: the decal is raised by 20, while the sound emitter above
    // stays at the given point.
    EXPECT_FLOAT_EQ(decal.GetTransform()->GetTranslation().z, 50.0f);
    EXPECT_FLOAT_EQ(decal.GetTransform()->GetScale().x, 200.0f);
    EXPECT_TRUE(decal.GetModel()->m_ignoreScale);
    EXPECT_EQ(decal.GetBody()->m_shapeName, "box");
    KENG::Entity& push = *Find(engine, "PushBox");
    EXPECT_FLOAT_EQ(push.GetTransform()->GetScale().z, 100.0f);
    EXPECT_TRUE(push.GetBody()->m_drawShapes);
    EXPECT_EQ(push.GetModel()->wireBox, KelvoGFX::Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(Find(engine, "EnviroVolume")->GetTransform()->GetScale().y, 50.0f);

    // A second point light, before or after the first one started.
    const int counter = KENG::g_uniqueEntityNameCounter;
    EXPECT_EQ(second->SpawnPointLight(at)->m_name, "PointLight" + std::to_string(counter));
}

}  // namespace
