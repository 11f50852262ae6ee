/*
 * Brings up headless engines and checks the order of a frame and the lives of entities, levels and
 * systems. Recording systems, games, modes and components append their calls to one shared log, in
 * entries such as "a.Update(0.5)", which the tests compare in whole or by pass. New entities wait
 * in a queue until an Update moves them into a map sorted by name, and removals wait in a list
 * until the frame ends. The tests therefore call Update by hand and look at the engine in between,
 * mostly clearing the log just before the frame of interest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delegate.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/audiofixture.h"
#include "enginetest/headlessengine.h"
#include "enginetest/recorders.h"
#include "systems/audio.h"
#include "systems/editor.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"

using enginetest::HeadlessEngine;
using enginetest::HeadlessOptions;
using enginetest::Log;
using enginetest::LogOf;
using enginetest::RecordingComponent;
using enginetest::RecordingGame;
using enginetest::RecordingMode;
using enginetest::RecordingSystem;
using Strings = std::vector<std::string>;

namespace {

// An engine with `systems` recording systems and the recording game.
HeadlessOptions Recording(int systems = 5) {
    HeadlessOptions options;
    options.game = "RecordingGame";
    // Leaves out the engine's own systems, so the recording ones are the whole system list and
    // their positions are known.
    options.engineSystems = false;
    // The number of a recording system is a template argument and so fixed at compile time, which
    // is why each has a line of its own. A count of 2 makes S0 and S1; 5 is the most.
    options.makeSystems = [systems](KENG::Engine& engine) {
        if (systems > 0) engine.CreateSystem<RecordingSystem<0>>();
        if (systems > 1) engine.CreateSystem<RecordingSystem<1>>();
        if (systems > 2) engine.CreateSystem<RecordingSystem<2>>();
        if (systems > 3) engine.CreateSystem<RecordingSystem<3>>();
        if (systems > 4) engine.CreateSystem<RecordingSystem<4>>();
    };
    return options;
}

// Returns the component, so a caller can set what it should do in its update. The entity is only
// queued and starts in the next Update.
KUTL::KelvoPointer<RecordingComponent> RecordedEntity(KENG::Engine& engine, const std::string& name) {
    return engine.CreateEntity(name)->AddComponent<RecordingComponent>();
}

// Only levels in the level list load: write empty ones into a level folder the
// engine is started with.
HeadlessOptions WithLevels(HeadlessOptions options, const testsupport::TempDir& folder,
                           const Strings& levels) {
    // A level is looked up as a folder with a file of the same name in it: "Next" becomes
    // Next/Next.xml.
    for (const std::string& level : levels)
        folder.Write(level + "/" + level + ".xml", "<?xml version=\"1.0\" ?>\n<Start></Start>\n");
    // A hook that is already set is kept and run first, so this can wrap any options.
    auto previous = options.beforeGame;
    const std::string path = folder.Str();
    // Captures copies, because the hook runs after this function has returned. The files are read
    // when a level loads, so the folder itself has to outlive the engine.
    options.beforeGame = [previous, path](KENG::Engine& engine) {
        if (previous) previous(engine);
        engine.m_launchOptions.levelDirectory = KUTL::Path(path);
    };
    return options;
}

// Entries of one pass ("Pre", "Update", ...) without their time step.
Strings PassOrder(const std::string& pass) {
    Strings out;
    // The dot and the bracket keep the match to the pass itself: "Update" turns "a.Update(0.5)"
    // into "a".
    const std::string mark = "." + pass + "(";
    for (const std::string& entry : Log()) {
        const size_t at = entry.find(mark);
        if (at != std::string::npos) out.push_back(entry.substr(0, at));
    }
    return out;
}

// Subscribers below are declared before their engine, so they outlive it.
struct EntityNames {
    Strings seen;
    // Copies the name while the signal runs; a removed entity is gone by the time the test reads
    // the list.
    void Add(KUTL::KelvoPointer<KENG::Entity> entity) { seen.push_back(entity->m_name); }
};

class EngineTest : public ::testing::Test {
protected:
    // The log is shared by all tests of the program. It is cleared before a test builds its
    // engine, so the entries of the start-up are kept.
    void SetUp() override { Log().clear(); }
};

TEST_F(EngineTest, SetUpInitializesEachSystemBeforeTheNextAndStartsThemBeforeTheGame) {
    HeadlessEngine engine(Recording());
    // Constructing the engine is enough to bring it up. No Start may come before the last
    // Initialize, so a system can rely on the others and on the game while it starts; the time
    // step given is 0.
    EXPECT_EQ(Log(), (Strings{"S0.Initialize", "S1.Initialize", "S2.Initialize", "S3.Initialize", "S4.Initialize",
                              "Game.Initialize", "S0.Start(0)", "S1.Start(0)", "S2.Start(0)", "S3.Start(0)",
                              "S4.Start(0)", "Game.Start(0)"}));
}

TEST_F(EngineTest, FrameRunsFirstSystemsGameEntitiesThenLastTwo) {
    HeadlessEngine engine(Recording());
    // Created in reverse order, to tell the order of creation from the order of names.
    RecordedEntity(*engine, "b");
    RecordedEntity(*engine, "a");
    Log().clear();
    engine->Update(0.5f);

    // With five systems, three run before the game and the entities and two after them.
    const Strings around = {"S0", "S1", "S2", "Game", "a", "b", "S3", "S4"};
    // Start follows the order of creation, because entities are started as they leave the queue;
    // the passes afterwards walk the sorted map.
    EXPECT_EQ(PassOrder("Start"), (Strings{"b", "a"}));  // queue order
    EXPECT_EQ(PassOrder("Pre"), around);
    EXPECT_EQ(PassOrder("Update"), around);
    EXPECT_EQ(PassOrder("Post"), (Strings{"S0", "S1", "S2", "Game", "a", "b", "S3", "S4"}));
    // The late pass only for entities, after every entity's PostUpdate and
    // before the last two systems' PostUpdate.
    EXPECT_EQ(PassOrder("Late"), (Strings{"a", "b"}));
    const Strings& log = Log();
    // An entry that is not in the log gives the log's length, which would satisfy the right side
    // of a comparison; the checks of each pass above make sure that these entries exist.
    auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    // Takes the last entity of one pass against the first of the next, so the two passes cannot be
    // interleaved.
    EXPECT_LT(at("b.Post(0.5)"), at("a.Late(0.5)"));
    EXPECT_LT(at("b.Late(0.5)"), at("S3.Post(0.5)"));
}

TEST_F(EngineTest, WithTwoSystemsEverySystemRunsAfterTheEntities) {
    HeadlessEngine engine(Recording(2));
    RecordedEntity(*engine, "e");
    Log().clear();
    engine->Update(0.1f);
    // The last two systems are held back until after the entities; with two in all, 2 - 2 = 0 are
    // left to run before the game.
    EXPECT_EQ(PassOrder("Update"), (Strings{"Game", "e", "S0", "S1"}));
}

TEST_F(EngineTest, EntitiesRunInByteOrderOfTheirNames) {
    HeadlessEngine engine(Recording(0));
    for (const char* name : {"b", "B", "a", "ab"}) RecordedEntity(*engine, name);
    // The first update only takes the entities in; the log is then cleared so that it holds one
    // ordinary frame.
    engine->Update(0.1f);
    Log().clear();
    engine->Update(0.1f);
    // Upper case sorts first, as 'B' is 66 and 'a' is 97, and a name comes before its own
    // extensions, as "a" does before "ab".
    EXPECT_EQ(PassOrder("Update"), (Strings{"Game", "B", "a", "ab", "b"}));
    Strings names;
    for (auto& entity : engine->GetEntities()) names.push_back(entity->m_name);
    EXPECT_EQ(names, (Strings{"B", "a", "ab", "b"}));
}

TEST_F(EngineTest, EntityCreatedDuringUpdateStartsNextFrameAndIsFoundAtOnce) {
    EntityNames created;
    HeadlessEngine engine(Recording(0));
    engine->m_entityCreatedSignal.Connect(KUTL::MakeDelegate(&created, &EntityNames::Add));
    // Makes the component create an entity from inside its own Update, while the engine is walking
    // the map. Queueing keeps that walk undisturbed.
    RecordedEntity(*engine, "maker")->m_createInUpdate = "made";
    engine->Update(0.1f);
    // The created signal comes at the creation, not when the entity enters the map a frame later.
    EXPECT_EQ(created.seen, (Strings{"maker", "made"}));
    KUTL::KelvoPointer<KENG::Entity> made = engine->FindEntity("made");
    ASSERT_NE(made.Get(), nullptr);
    EXPECT_EQ(made->m_objectName, "made");
    ASSERT_FALSE(made->m_componentVector.empty());
    // Each entity is made with a Transform, and it is the first component.
    EXPECT_EQ(made->m_componentVector.front().Get(), made->GetTransform().Get());
    EXPECT_EQ(made->m_injector->m_owner.Get(), made.Get());
    EXPECT_TRUE(engine->m_entityMap.find("made") == engine->m_entityMap.end());  // still queued
    // Added while the entity is still waiting, so it starts together with it.
    made->AddComponent<RecordingComponent>();
    EXPECT_TRUE(LogOf("made.Start").empty());
    EXPECT_TRUE(LogOf("made.Pre").empty());

    // A different time step from the first frame, so the log shows in which frame the start
    // happened.
    engine->Update(0.25f);
    EXPECT_EQ(LogOf("made.Start"), (Strings{"made.Start(0.25)"}));
    EXPECT_EQ(LogOf("made.Pre"), (Strings{"made.Pre(0.25)"}));
    EXPECT_EQ(engine->m_entityMap.count("made"), 1u);
}

TEST_F(EngineTest, RemovalsHappenAtTheEndOfTheFrameOnce) {
    EntityNames removed;
    HeadlessEngine engine(Recording(0));
    auto doomed = RecordedEntity(*engine, "doomed");
    auto remover = RecordedEntity(*engine, "remover");
    engine->Update(0.1f);
    engine->m_entityRemovedSignal.Connect(KUTL::MakeDelegate(&removed, &EntityNames::Add));

    // One name asked for twice and one that does not exist: the first must be signalled and
    // destroyed once, the second passed over.
    remover->m_removeInUpdate = {"doomed", "doomed", "never-there"};
    Log().clear();
    engine->Update(0.1f);
    // "doomed" still ran its whole frame, then went.
    EXPECT_EQ(LogOf("doomed.Late").size(), 1u);
    EXPECT_EQ(removed.seen, (Strings{"doomed"}));
    EXPECT_EQ(engine->FindEntity("doomed").Get(), nullptr);
    // Tracked pointers turn empty when their object is destroyed, so a holder can test for it.
    EXPECT_EQ(doomed.Get(), nullptr);
    EXPECT_EQ(LogOf("doomed.Shutdown").size(), 1u);
    EXPECT_TRUE(engine->m_removalList.empty());
}

TEST_F(EngineTest, QueuedEntitySurvivesALevelChangeAndRemovalsDuringUnloadAreDropped) {
    testsupport::TempDir levels;
    HeadlessEngine engine(WithLevels(Recording(0), levels, {"Next"}));
    RecordedEntity(*engine, "old");
    // Brings "old" into the map; "late" is created after this and is still queued when the level
    // changes.
    engine->Update(0.1f);

    KENG::Game& game = *engine->GetGame();
    auto mode = engine->m_factory.Create("RecordingMode").DynamicCast<RecordingMode>();
    // The mode asks for the removal of "late" while the old level is being unloaded. If that
    // request stayed on the list, the end of the same frame would carry it out, as "late" has
    // entered the map by then.
    mode->m_removeOnShutdown = {"late"};
    game.m_currentGameMode = mode;

    RecordedEntity(*engine, "late");  // created in the frame that asks for the change
    // Only a request: the level is changed inside the next Update.
    game.m_pendingLevel = "Next";
    Log().clear();
    engine->Update(0.5f);

    EXPECT_EQ(LogOf("Mode.Shutdown").size(), 1u);
    // Unloading clears the map but not the queue, which is why "old" goes and "late" stays.
    EXPECT_EQ(engine->FindEntity("old").Get(), nullptr);
    ASSERT_NE(engine->FindEntity("late").Get(), nullptr);  // the dropped request left it alone
    EXPECT_EQ(engine->m_entityMap.count("late"), 1u);
    EXPECT_EQ(game.m_currentLevel, "Next");
    EXPECT_TRUE(game.m_pendingLevel.empty());
    // The loading frame runs with a time step of 0.
    EXPECT_EQ(LogOf("late.Start"), (Strings{"late.Start(0)"}));
    EXPECT_EQ(LogOf("Game.Update"), (Strings{"Game.Update(0)"}));
}

TEST_F(EngineTest, PausedFramesRunWithZeroAndStillChangeLevel) {
    testsupport::TempDir levels;
    HeadlessEngine engine(WithLevels(Recording(1), levels, {"Paused"}));
    engine->m_paused = true;
    engine->GetGame()->m_pendingLevel = "Paused";
    Log().clear();
    engine->Update(0.5f);
    EXPECT_EQ(engine->GetGame()->m_currentLevel, "Paused");
    // A paused engine still runs its frame, with the time step replaced by 0, so systems must cope
    // with a step of 0.
    EXPECT_EQ(LogOf("S0.Update"), (Strings{"S0.Update(0)"}));
    engine->m_paused = false;
    engine->Update(0.5f);
    // The log still holds the paused frame, so only the newest entry is looked at.
    EXPECT_EQ(LogOf("S0.Update").back(), "S0.Update(0.5)");
}

TEST_F(EngineTest, DuplicateNameIsRefusedAndDestroyed) {
    HeadlessEngine engine(Recording(0));
    auto first = engine->CreateEntity("twin");
    // Creating the second one succeeds, as names are only checked when the queue is moved into the
    // map.
    auto second = engine->CreateEntity("twin");
    second->AddComponent<RecordingComponent>();
    {
        testsupport::CaptureStderr err;
        engine->Update(0.1f);
        // The first to enter the map keeps the name. The other is reported on standard error, shut
        // down and destroyed in the same Update.
        EXPECT_NE(err.Text().find("\"twin\""), std::string::npos);
    }
    EXPECT_NE(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(LogOf("twin.Shutdown").size(), 1u);
    EXPECT_EQ(engine->FindEntity("twin").Get(), first.Get());
}

TEST_F(EngineTest, MakeUniqueEntityNameCountsAcrossCalls) {
    HeadlessEngine engine(Recording(0));
    // A free name comes back as it is and uses up no number.
    EXPECT_EQ(KENG::MakeUniqueEntityName("Ship"), "Ship");
    // There is no Update in this test, so the entities stay queued; names in the queue count as
    // taken too.
    engine->CreateEntity("Ship");
    // The counter is global and keeps its value between tests, so it is set to a known one.
    KENG::g_uniqueEntityNameCounter = 7;
    EXPECT_EQ(KENG::MakeUniqueEntityName("Ship"), "Ship7");
    EXPECT_EQ(KENG::g_uniqueEntityNameCounter, 8);
    engine->CreateEntity("Ship8");
    // The counter stands at 8, "Ship8" is taken, so it moves on to 9 and is left at 10.
    EXPECT_EQ(KENG::MakeUniqueEntityName("Ship"), "Ship9");
    EXPECT_EQ(KENG::g_uniqueEntityNameCounter, 10);

    // Archetype copies without a name take "UniqueName_" first.
    auto copy = engine->CreateEntityFromArchetype(engine->FindEntity("Ship"), "");
    // This first name was free and left the counter at 10, so the next copy gets exactly that
    // number.
    EXPECT_EQ(copy->m_name, "UniqueName_");
    auto next = engine->CreateEntityFromArchetype(engine->FindEntity("Ship"), "");
    EXPECT_EQ(next->m_name, "UniqueName_10");
}

TEST_F(EngineTest, RemoveAllEntitiesReportsAndLeavesTheQueue) {
    EntityNames removed;
    HeadlessEngine engine(Recording(0));
    RecordedEntity(*engine, "x");
    RecordedEntity(*engine, "y");
    engine->Update(0.1f);
    RecordedEntity(*engine, "queued");
    // A removal is already waiting for "x". It must be signalled and shut down only once, and the
    // list must be emptied, or a later entity named "x" would be removed by the old request.
    engine->RemoveEntity("x");
    engine->m_entityRemovedSignal.Connect(KUTL::MakeDelegate(&removed, &EntityNames::Add));
    testsupport::CaptureStdout out;
    // Works at once, without waiting for the end of a frame. The entity in the queue is not
    // counted, which makes it two.
    engine->RemoveAllEntities();
    EXPECT_EQ(out.Text(), "Removing 2 entities...\n");
    EXPECT_EQ(removed.seen, (Strings{"x", "y"}));  // signalled while still alive, in map order
    EXPECT_TRUE(engine->m_entityMap.empty());
    EXPECT_TRUE(engine->m_removalList.empty());
    EXPECT_NE(engine->FindEntity("queued").Get(), nullptr);
    EXPECT_EQ(LogOf("x.Shutdown").size(), 1u);
}

TEST_F(EngineTest, ShutdownOrderAndText) {
    // Held by pointer and shut down by an explicit call, so the output can be captured and
    // compared while the test still runs.
    auto engine = std::make_unique<HeadlessEngine>(Recording());
    RecordedEntity(**engine, "live");
    (*engine)->Update(0.1f);
    auto queued = RecordedEntity(**engine, "queued");
    Log().clear();

    testsupport::CaptureStderr err;
    engine->Shutdown();
    const std::string text = err.Text();

    EXPECT_EQ(queued.Get(), nullptr);  // destroyed, not left behind
    // Entities in the map go first, then the queued ones, then the game and last the systems in
    // the order of their creation, so a component can still use the game and the systems while it
    // shuts down.
    EXPECT_EQ(Log(), (Strings{"live.Shutdown", "queued.Shutdown", "Game.Shutdown", "S0.Shutdown", "S1.Shutdown",
                              "S2.Shutdown", "S3.Shutdown", "S4.Shutdown"}));
    // Each system's line starts with a carriage return and so overwrites the one before it on a
    // console. The count starts at 0, which makes the last "4 of 5".
    const std::string expected =
        "Engine Shutdown Commencing!\n"
        "Destroying game...Done!\n"
        "\rRemoving RecordingSystem0 system (0 of 5)..."
        "\rRemoving RecordingSystem1 system (1 of 5)..."
        "\rRemoving RecordingSystem2 system (2 of 5)..."
        "\rRemoving RecordingSystem3 system (3 of 5)..."
        "\rRemoving RecordingSystem4 system (4 of 5)..."
        "Done!\nEngine Shutdown Complete!\n";
    EXPECT_EQ(text, expected);
}

TEST_F(EngineTest, EngineSystemsAreSetUpInOrderAndFoundByType) {
    std::string text;
    {
        testsupport::CaptureStdout out;
        // Built with the default options, so the engine's own systems are set up, and built under
        // the capture, so their messages are caught.
        HeadlessEngine engine;
        text = out.Text();
        ASSERT_EQ(engine->m_systemList.size(), 5u);
        Strings names;
        for (auto& system : engine->m_systemList) names.push_back(system->GetMeta()->GetName());
        EXPECT_EQ(names, (Strings{"Input", "Physics", "Editor", "Audio", "Graphics"}));
        // The lookup by type has to give the very object in the list; Audio is the fourth, three
        // steps from the front.
        EXPECT_EQ(static_cast<KENG::System*>(engine->GetSystem<KENG::Audio>().Get()),
                  std::next(engine->m_systemList.begin(), 3)->Get());
        EXPECT_NE(engine->GetSystem<KENG::Editor>().Get(), nullptr);
        // A type that is not in the list gives an empty pointer, not an error.
        EXPECT_EQ(engine->GetSystem<RecordingSystem<0>>().Get(), nullptr);
    }
    size_t at = 0;
    for (const char* step : {"Engine Created.\n", "Initializing engine constructors...Done! ", "Setting up Input system...Done! ",
                             "Setting up Physics system...Done! ", "Setting up Editor system...Done! ",
                             "Setting up Audio system...Done! ", "Setting up Graphics system...Done! "}) {
        // Each search starts where the last one succeeded, so the messages have to appear in this
        // order.
        at = text.find(step, at);
        ASSERT_NE(at, std::string::npos) << step;
    }
}

TEST_F(EngineTest, PhysicsDefersGridRebuildWhileALevelLoads) {
    testsupport::TempDir levels;
    HeadlessEngine engine(WithLevels(HeadlessOptions(), levels, {"Any"}));
    auto physics = engine->GetSystem<KENG::Physics>();
    ASSERT_NE(physics.Get(), nullptr);
    bool duringLoad = false;
    // Reads the flag at the moment of the loading signal; after the Update it is already lowered
    // again and could not be seen.
    struct Probe {
        KENG::Physics* physics;
        bool* seen;
        void Look() { *seen = physics->m_deferGridRebuild; }
    } probe{physics.Get(), &duringLoad};
    KENG::Game& game = *engine->GetGame();
    game.m_currentGameMode = engine->m_factory.Create("GameMode").DynamicCast<KENG::GameMode>();
    game.m_levelLoadingSignal.Connect(KUTL::MakeDelegate(&probe, &Probe::Look));
    game.m_pendingLevel = "Any";
    // A single Update raises the flag, loads the level and lowers the flag.
    engine->Update(0.1f);
    EXPECT_TRUE(duringLoad);
    EXPECT_FALSE(physics->m_deferGridRebuild);
    // Raised by hand, so the flag can be read while the engine and its physics still exist. Unlike
    // a load, this leaves the flag set.
    engine->m_shutdownSignal.Invoke();
    EXPECT_TRUE(physics->m_deferGridRebuild);
}

TEST_F(EngineTest, AudioFollowsTheGameVolumes) {
    enginetest::AudioFixture sound;
    HeadlessOptions options;
    // Set before the game exists, as the game takes its mute state from the launch options.
    options.beforeGame = [](KENG::Engine& engine) { engine.m_launchOptions.muteMusic = true; };
    HeadlessEngine engine(options);
    KENG::Game& game = *engine->GetGame();
    EXPECT_TRUE(game.m_musicMuted);
    EXPECT_FALSE(game.m_muted);
    game.m_effectsVolume = 0.25f;
    // The game only holds the numbers; the update hands them to the audio layer.
    engine->Update(0.1f);
    KAUD::System* audio = engine->GetSystem<KENG::Audio>()->system;
    // No volume is negative, so a value that was never written would be noticed.
    float music = -1.0f;
    float effects = -1.0f;
    ASSERT_EQ(audio->GetCategoryVolume("music", &music), 0);
    ASSERT_EQ(audio->GetCategoryVolume("effects", &effects), 0);
    // Muting is passed on as a volume of 0 and applies to the music alone.
    EXPECT_EQ(music, 0.0f);
    EXPECT_EQ(effects, 0.25f);
}

TEST_F(EngineTest, CreateInitializesTheObject) {
    HeadlessEngine engine(Recording(0));
    Log().clear();
    // Create initializes the object but does not add it to the systems, so the engine neither
    // updates it nor finds it by type.
    auto system = engine->Create<RecordingSystem<3>>();
    ASSERT_NE(system.Get(), nullptr);
    EXPECT_EQ(Log(), (Strings{"S3.Initialize"}));
    EXPECT_EQ(engine->GetSystem<RecordingSystem<3>>().Get(), nullptr);  // not a registered system
    // The test made the object and also ends it, by its ID in the factory.
    engine->m_factory.DestroyObject(system->m_objectID);
}

// Two functions with the same signature, so their delegates differ only in the function they point
// to. They are registered and compared, not called.
KUTL::KelvoPointer<KENG::Entity> SpawnNothing(const KMAT::Vector3&) { return KUTL::KelvoPointer<KENG::Entity>(); }
KUTL::KelvoPointer<KENG::Entity> SpawnOther(const KMAT::Vector3&) { return KUTL::KelvoPointer<KENG::Entity>(); }

TEST_F(EngineTest, EditorKeepsOneSpawnerPerNameAndCutsLongTexts) {
    HeadlessEngine engine;
    auto editor = engine->GetSystem<KENG::Editor>();
    editor->RegisterSpawner("Trigger", KUTL::MakeDelegate(&SpawnNothing), "first");
    editor->RegisterSpawner("Decal", KUTL::MakeDelegate(&SpawnNothing), "");
    // The name is the key: this replaces the callback in the existing entry, while its place and
    // its text stay as they were.
    editor->RegisterSpawner("Trigger", KUTL::MakeDelegate(&SpawnOther), "second");
    ASSERT_EQ(editor->m_spawners.size(), 2u);
    EXPECT_EQ(editor->m_spawners[0].name, "Trigger");
    EXPECT_EQ(editor->m_spawners[0].text, "first");
    EXPECT_TRUE(editor->m_spawners[0].callback->Equals(KUTL::MakeDelegate(&SpawnOther)));
    // The very delegate it holds changes nothing: not even its copy.
    const auto* held = editor->m_spawners[0].callback.get();
    editor->RegisterSpawner("Trigger", KUTL::MakeDelegate(&SpawnOther), "third");
    EXPECT_EQ(editor->m_spawners[0].callback.get(), held);
    EXPECT_EQ(editor->m_spawners[0].text, "first");

    // Longer than a popup can hold: of the 300 characters, 254 are kept and the rest is cut off.
    const std::string longText(300, 'x');
    editor->PostInformation("Loaded", "The level '%s' loaded successfully.", "Hangar");
    editor->PostInformation("Long", "%s", longText.c_str());
    auto popups = editor->TakePopups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].kind, 0);
    EXPECT_EQ(popups[0].title, "Loaded");
    EXPECT_EQ(popups[0].text, "The level 'Hangar' loaded successfully.");
    EXPECT_EQ(popups[1].text, std::string(254, 'x'));
    // Taking the popups also empties the queue.
    EXPECT_TRUE(editor->TakePopups().empty());
}

}  // namespace
