/*
 * Writes small level files into a temporary LevelTree, starts a headless engine on that folder and
 * checks the state of KENG::Game after a frame has run. A load is a request: Load fills
 * m_pendingLevel and m_requestedGameMode, and the engine acts on them during the next frame, so a
 * check made before a frame would still see the old level. Results are read from the game (current
 * level, mode names, level data), from the live entities through Find, and from text captured on
 * standard error. The tests that save go the other way, through SaveLevel and the written file. A
 * file that appears while the engine runs has to be listed by the watcher first, which costs one
 * more frame before it can load.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "gamefixture.h"

#include "delegate.h"
#include "xmldocument.h"

#include "components/body.h"
#include "components/model.h"
#include "systems/editor.h"

namespace {

using namespace gametest;
using enginetest::HeadlessEngine;

// One game mode, level data and one entity at (1, 2, 3), used wherever a test needs a level that
// loads well. The level data leaves out m_fogColor, so the first test can check the default of a
// missing member.
const std::string kCrates = Document(
    GameModes({"MainMenu"}) +
    "<LevelData name=\"LevelData\"><Color name=\"m_ambientColor\"><float name=\"r\">0.1</float>"
    "<float name=\"g\">0.2</float><float name=\"b\">0.3</float><float name=\"a\">1</float></Color>"
    "<float name=\"m_fogDensity\">0.5</float>" + Vector("m_lightDirection", 0, 0, -1) + "</LevelData>" +
    EntityGroup("Crate", TransformGroup(1, 2, 3)));

// Gives each test its own level folder. The engine is a local of the test instead, because most
// tests must write their files before it starts and lists the folder.
class LevelFilesTest : public ::testing::Test {
protected:
    // The call log is shared between tests. The first test expects MainMenu.Initialize at its
    // front, so entries from an earlier test would make it fail.
    void SetUp() override { Calls().clear(); }

    // Loads level in a fresh frame; the engine must exist.
    void Load(HeadlessEngine& engine, const std::string& level, const std::string& mode = "") {
        // Both fields are written on each call, so an empty mode also replaces a request left by
        // an earlier one.
        engine->GetGame()->m_pendingLevel = level;
        engine->GetGame()->m_requestedGameMode = mode;
        // One frame is enough for a level that is already listed. A file written after the engine
        // started needs a frame of its own before this call.
        Frame(engine);
    }

    // As a fixture member it outlives the engine declared in a test body, so the folder still
    // exists while the engine shuts down.
    LevelTree m_tree;
};

TEST_F(LevelFilesTest, PlainLevelLoadsModeDataAndEntitiesThenTellsTheEditor) {
    m_tree.Write("Crates", kCrates);
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    // The delegates bind a member function to an object, so the shared log and the game are
    // reached through this small receiver.
    struct Order {
        std::string* log;
        KENG::Game* game;
        // Recording the pending name at this moment shows that the loading signal fires before
        // m_pendingLevel is cleared; a later signal would log loading().
        void Loading() { *log += "loading(" + game->m_pendingLevel + ")"; }
        void Loaded() { *log += "loaded"; }
    };
    std::string log;
    Order order{&log, &game};
    game.m_levelLoadingSignal.Connect(KUTL::MakeDelegate(&order, &Order::Loading));
    game.m_levelLoadedSignal.Connect(KUTL::MakeDelegate(&order, &Order::Loaded));

    Load(engine, "Crates");

    // One comparison covers order and count: a repeated, missing or swapped signal changes the
    // string.
    EXPECT_EQ(log, "loading(Crates)loaded");
    EXPECT_EQ(game.m_currentLevel, "Crates");
    EXPECT_TRUE(game.m_pendingLevel.empty());
    EXPECT_TRUE(game.m_requestedGameMode.empty());
    EXPECT_EQ(game.m_gameModeNames, (Strings{"MainMenu"}));
    ASSERT_NE(game.GetGameMode<MainMenu>().Get(), nullptr);
    // Initialize has to be the first call logged, so nothing else that writes to the log may run
    // before the mode is initialized.
    EXPECT_EQ(Calls().front(), "MainMenu.Initialize");

    ASSERT_EQ(game.m_levelData.size(), 1u);
    const KENG::LevelData& data = game.m_levelData[0];
    EXPECT_EQ(data.m_ambientColor, KelvoGFX::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(data.m_fogColor, KelvoGFX::Color(0, 0, 0, 1));  // missing members keep their defaults
    EXPECT_FLOAT_EQ(data.m_fogDensity, 0.5f);
    EXPECT_FLOAT_EQ(data.m_lightDirection.z, -1.0f);
    ASSERT_EQ(data.m_entities.size(), 1u);

    KENG::Entity* crate = Find(engine, "Crate");
    ASSERT_NE(crate, nullptr);
    // The level data refers to the live entity itself, not to a second object with the same
    // contents.
    EXPECT_EQ(data.m_entities[0].Get(), crate);
    EXPECT_EQ(crate->m_tagList, (Strings{"serialize"}));
    EXPECT_FLOAT_EQ(crate->GetTransform()->GetTranslation().y, 2.0f);
    EXPECT_EQ(ComponentTypes(*crate), (Strings{"Transform"}));

    // Exactly one popup is expected, so a load that reported itself twice would fail here.
    auto popups = engine->GetSystem<KENG::Editor>()->TakePopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "Loaded");
    EXPECT_EQ(popups[0].text, "The level 'Crates' loaded successfully.");
}

TEST_F(LevelFilesTest, RequestedModeWinsOverTheFirstListed) {
    struct Case {
        std::string requested;
        std::string started;
    };
    // Both cases use the same file, so the request alone decides. An empty request starts the
    // first listed mode, MainMenu; asking for Lobby starts the second in the list.
    for (const Case& c : {Case{"", "MainMenu"}, Case{"Lobby", "Lobby"}}) {
        LevelTree tree;
        tree.Write("Menus", Document(GameModes({"MainMenu", "Lobby"})));
        HeadlessEngine engine(tree.Options());
        Load(engine, "Menus", c.requested);
        KENG::GameMode* mode = engine->GetGame()->GetGameMode().Get();
        ASSERT_NE(mode, nullptr) << c.requested;
        EXPECT_EQ(mode->GetMeta()->GetName(), c.started);
        // The request is used up by the load, so it cannot decide the mode of the next level.
        EXPECT_TRUE(engine->GetGame()->m_requestedGameMode.empty());
    }
}

TEST_F(LevelFilesTest, GroupsAreFoundByNameWhateverTheirOrder) {
    // No "LevelData": defaults, and the first entity is the root's second child.
    m_tree.Write("NoData", Document(GameModes({"MainMenu"}) + EntityGroup("First", "") + EntityGroup("Second", "")));
    // No "GameModes" but "LevelData", and the data after the entities.
    m_tree.Write("NoModes", Document(EntityGroup("Early", "") +
                                     "<LevelData name=\"LevelData\"><float name=\"m_fov\">60</float></LevelData>" +
                                     EntityGroup("Late", "")));
    // One engine loads both levels in turn, so the second half also checks what the first level
    // leaves behind.
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();

    Load(engine, "NoData");
    ASSERT_NE(Find(engine, "First"), nullptr);
    ASSERT_NE(Find(engine, "Second"), nullptr);
    ASSERT_EQ(game.m_levelData.size(), 1u);
    EXPECT_EQ(game.m_levelData[0].m_lightColor, KelvoGFX::Color(0, 0, 0, 1));
    EXPECT_EQ(game.m_levelData[0].m_fov, 0.0f);

    Load(engine, "NoModes");
    // Loading NoModes removed the entities of NoData.
    EXPECT_EQ(Find(engine, "First"), nullptr);
    EXPECT_NE(Find(engine, "Early"), nullptr);
    EXPECT_NE(Find(engine, "Late"), nullptr);
    // Still one entry: a load replaces the level data and does not append to it. Otherwise the fov
    // of 60 would sit at index 1, behind the zero from NoData.
    ASSERT_EQ(game.m_levelData.size(), 1u);
    EXPECT_FLOAT_EQ(game.m_levelData[0].m_fov, 60.0f);
    // The previous level's game-mode names stay.
    EXPECT_EQ(game.m_gameModeNames, (Strings{"MainMenu"}));
}

TEST_F(LevelFilesTest, ComponentsMissingALeadingMemberAreKeptAndSorted) {
    // No m_archtype and no tag list; the Body comes before the Model in the file.
    m_tree.Write("Short", Document("<Entity name=\"Prop\"><string name=\"m_name\">Prop</string>"
                                   "<Body name=\"Body\"><string name=\"m_shapeName\">box</string></Body>"
                                   "<Model name=\"Model\"><bool name=\"m_ignoreScale\">true</bool></Model>"
                                   "</Entity>"));
    HeadlessEngine engine(m_tree.Options());
    Load(engine, "Short");
    KENG::Entity* prop = Find(engine, "Prop");
    ASSERT_NE(prop, nullptr);
    // The file gives the Body no m_archtype before m_shapeName. A reader that matched members by
    // position would drop the component or fill the wrong member.
    ASSERT_NE(prop->GetBody().Get(), nullptr);
    EXPECT_EQ(prop->GetBody()->m_shapeName, "box");
    ASSERT_NE(prop->GetModel().Get(), nullptr);
    EXPECT_TRUE(prop->GetModel()->m_ignoreScale);
    EXPECT_EQ(prop->GetModel()->GetOwner().Get(), prop);  // shares the entity's injector
    // The Transform is present although the file has none, and Model stands before Body although
    // the file has them the other way round. The order therefore comes from the loader's sorting,
    // not from the file.
    EXPECT_EQ(ComponentTypes(*prop), (Strings{"Transform", "Model", "Body"}));
}

TEST_F(LevelFilesTest, UnknownAndWrongKindTypesAreSkippedWithTheirNames) {
    // Entity exists as a type but is not a game mode, and the first four children of Crate are
    // unknown or not components. The Transform and Body come after them, so a loader that stopped
    // at the first bad child would lose both.
    m_tree.Write("Broken", Document(GameModes({"Entity"}) +
                                    EntityGroup("Crate", "<NoSuchThing name=\"NoSuchThing\"/>"
                                                         "<Graphics name=\"Graphics\"/>"
                                                         "<Entity name=\"Entity\"/>"
                                                         "<MenuManager name=\"MenuManager\"/>" +
                                                             TransformGroup(4, 5, 6) +
                                                             "<Body name=\"Body\"/>") +
                                    EntityGroup("Next", "")));
    HeadlessEngine engine(m_tree.Options());
    // Taken after the engine has started, so its own objects are in the baseline and the
    // difference at the end comes from the load.
    const size_t liveBefore = engine->m_factory.GetNumberLiveObjects();
    // Descriptor 2 is standard error, where the loader's messages go.
    testsupport::CaptureFd err(2);
    Load(engine, "Broken");
    const std::string messages = err.Text();

    // A mode of the wrong kind leaves the level without a mode, but its entities still load.
    EXPECT_EQ(engine->GetGame()->GetGameMode().Get(), nullptr);
    EXPECT_NE(messages.find("'Broken'"), std::string::npos);
    EXPECT_NE(messages.find("game mode 'Entity'"), std::string::npos);
    for (const char* type : {"NoSuchThing", "Graphics", "Entity", "MenuManager"}) {
        // The message names level and entity as well as the type, so a bad component can be found
        // in a large file.
        const std::string expected = "level 'Broken', entity 'Crate': the ";
        EXPECT_NE(messages.find(expected), std::string::npos);
        EXPECT_NE(messages.find(std::string("'") + type + "'"), std::string::npos) << type;
    }
    KENG::Entity* crate = Find(engine, "Crate");
    ASSERT_NE(crate, nullptr);
    // Skipped children leave no gap or placeholder in the component list.
    EXPECT_EQ(ComponentTypes(*crate), (Strings{"Transform", "Body"}));
    EXPECT_FLOAT_EQ(crate->GetTransform()->GetTranslation().z, 6.0f);
    EXPECT_NE(Find(engine, "Next"), nullptr);
    // Two entities with their Transforms and one Body: nothing else was made.
    EXPECT_EQ(engine->m_factory.GetNumberLiveObjects(), liveBefore + 5);
}

TEST_F(LevelFilesTest, StoredNameInUseGetsTheCounter) {
    m_tree.Write("Crates", kCrates);
    HeadlessEngine engine(m_tree.Options(false));  // no systems, no editor
    engine->CreateEntity("Crate");
    // This frame puts the new entity into the engine's map. Until then its name would not count as
    // in use when the level loads.
    Frame(engine);
    // Read before the load, because the load builds the new name from the value the counter has at
    // that time.
    const int counter = KENG::g_uniqueEntityNameCounter;
    Load(engine, "Crates");
    // Loading with no game mode and no level loaded removes nothing.
    ASSERT_NE(Find(engine, "Crate"), nullptr);
    // With the counter at 4, for example, the loaded entity is called Crate4; the entity that was
    // there first keeps Crate.
    const std::string renamed = "Crate" + std::to_string(counter);
    KENG::Entity* loaded = Find(engine, renamed);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_name, renamed);
    // Both stored names change together, so a lookup by either one agrees with the map.
    EXPECT_EQ(loaded->m_objectName, renamed);
    // The x of 1 comes from the file, which shows that the loaded entity was renamed and not the
    // one made by hand.
    EXPECT_FLOAT_EQ(loaded->GetTransform()->GetTranslation().x, 1.0f);
}

TEST_F(LevelFilesTest, LevelGroupMovesEachSubLevelAndCannotBeSaved) {
    m_tree.Write("Track", Document(GameModes({"Lobby"}) +
                                   "<LevelData name=\"LevelData\"><float name=\"m_fov\">70</float></LevelData>" +
                                   EntityGroup("Road", TransformGroup(1, 2, 3))));
    m_tree.Write("Props", Document(EntityGroup("Tree", TransformGroup(5, 5, 5))));
    m_tree.Write("Bare", Document(EntityGroup("Rock", TransformGroup(7, 0, 0))));
    // The second argument makes LevelGroup the root element, so the children name other level
    // files. Track has an offset, Unlisted has no file, Props uses another element name and Bare
    // has no offset.
    m_tree.Write("Race", Document(GameModes({"MainMenu"}) +
                                      "<Level name=\"Track\">" + Vector("positionOffset", 0, 0, 100) + "</Level>"
                                      "<Level name=\"Unlisted\">" + Vector("positionOffset", 9, 9, 9) + "</Level>"
                                      "<Sub name=\"Props\">" + Vector("positionOffset", 0, 0, 0) + "</Sub>"
                                      "<Level name=\"Bare\"/>",
                                  "LevelGroup"));
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    Load(engine, "Race");

    // The group's own game modes, not the sub-levels'.
    ASSERT_NE(game.GetGameMode<MainMenu>().Get(), nullptr);
    EXPECT_EQ(game.m_currentLevel, "Race");
    // One entry for each sub-level that was found, in file order: Track, Props, Bare. Unlisted
    // adds no entry and does not stop the ones after it, so Bare is at index 2.
    ASSERT_EQ(game.m_levelData.size(), 3u);
    EXPECT_FLOAT_EQ(game.m_levelData[0].m_positionOffset.z, 100.0f);
    EXPECT_FLOAT_EQ(game.m_levelData[0].m_fov, 70.0f);
    EXPECT_EQ(game.m_levelData[2].m_positionOffset.x, 0.0f);  // no offset given

    const KMAT::Vector3 road = Find(engine, "Road")->GetTransform()->GetTranslation();
    EXPECT_FLOAT_EQ(road.x, 1.0f);
    // The offset is added to the entity's own position: 3 + 100 = 103 in z, while x stays at 1 +
    // 0.
    EXPECT_FLOAT_EQ(road.z, 103.0f);
    // Props is loaded although its element is called Sub, so the name attribute picks the level
    // and not the element name.
    EXPECT_FLOAT_EQ(Find(engine, "Tree")->GetTransform()->GetTranslation().z, 5.0f);
    EXPECT_FLOAT_EQ(Find(engine, "Rock")->GetTransform()->GetTranslation().x, 7.0f);

    testsupport::CaptureFd err(2);
    // A loaded group holds the entities of several files, and SaveLevel turns it down with a
    // message instead of writing them as one level.
    EXPECT_FALSE(game.SaveLevel("Race"));
    EXPECT_NE(err.Text().find("level group"), std::string::npos);
}

TEST_F(LevelFilesTest, PendingNameOutsideTheListStaysPendingUntilItsFileAppears) {
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    game.m_pendingLevel = "Later";
    game.m_requestedGameMode = "Lobby";
    // Two frames without the file show that an unlisted name is kept as a request and not dropped
    // after the first try.
    Frame(engine, 0.5f);
    Frame(engine, 0.5f);
    EXPECT_EQ(game.m_pendingLevel, "Later");
    // The mode request waits together with the name; losing it would start the level in its first
    // listed mode later.
    EXPECT_EQ(game.m_requestedGameMode, "Lobby");
    EXPECT_TRUE(game.m_currentLevel.empty());

    m_tree.Write("Later", Document(GameModes({"MainMenu"})));
    Frame(engine, 0.5f);  // the watcher adds the name; the load runs next frame
    Frame(engine, 0.5f);
    EXPECT_EQ(game.m_currentLevel, "Later");
    // Lobby was requested before the file existed, and the file lists MainMenu alone. The request
    // wins even when the level does not list that mode.
    ASSERT_NE(game.GetGameMode<Lobby>().Get(), nullptr);
}

TEST_F(LevelFilesTest, ListedLevelThatCannotBeReadLeavesTheCurrentLevel) {
    m_tree.Write("Crates", kCrates);
    // The text ends inside an open element, so the parser fails after it has already seen the
    // entity Half.
    m_tree.Write("Torn", "<?xml version=\"1.0\" ?>\n<Start><Entity name=\"Half\">");
    m_tree.WriteFile("Misnamed/Other.xml", Document(""));  // listed as Other, but no Other\Other.xml
    // The group file itself is well formed; what cannot be read is its sub-level.
    m_tree.Write("Group", Document("<Level name=\"Torn\"/>", "LevelGroup"));
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    Load(engine, "Crates");
    // Kept so the loop can tell that the same mode object is still running, not a new one of the
    // same type.
    KUTL::KelvoPointer<KENG::GameMode> mode = game.GetGameMode();

    for (const char* level : {"Torn", "Other", "Group"}) {
        testsupport::CaptureFd err(2);
        Load(engine, level, "Lobby");
        const std::string messages = err.Text();
        // For Group the message names Torn, the file that failed, and not the group that asked for
        // it.
        EXPECT_NE(messages.find(std::string("'") + (level == std::string("Group") ? "Torn" : level) + "' could not be read"),
                  std::string::npos)
            << messages;
        EXPECT_EQ(game.m_currentLevel, "Crates");
        // A listed level that fails is given up, unlike an unlisted name, which stays pending. The
        // failed load is therefore not repeated on each later frame.
        EXPECT_TRUE(game.m_pendingLevel.empty());
        EXPECT_TRUE(game.m_requestedGameMode.empty());
        EXPECT_EQ(game.GetGameMode().Get(), mode.Get());
        EXPECT_NE(Find(engine, "Crate"), nullptr);
        // No entity may be made from the part of the file that came before the error.
        EXPECT_EQ(Find(engine, "Half"), nullptr);
        EXPECT_EQ(game.m_levelData.size(), 1u);
    }
    // The old mode was not shut down in any of the three passes, so the new files have to be read
    // completely before the running level is touched.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "MainMenu.Shutdown"), 0);
}

TEST_F(LevelFilesTest, LevelNestedDeeperThanTheLimitIsRefusedAndOneJustInsideLoads) {
    // Start, Entity and the component make three levels; the chain inside the
    // component fills the rest.
    auto nested = [](const std::string& name, int depth) {
        // With a limit of 256 the chain has 253 elements, and for 257 it has 254. A change to the
        // elements around the chain must change the 3 as well.
        const int chain = depth - 3;
        std::string inner;
        for (int i = 0; i < chain; ++i) inner += "<x>";
        for (int i = 0; i < chain; ++i) inner += "</x>";
        return Document(EntityGroup(name, "<Transform name=\"Transform\">" + inner + "</Transform>"));
    };
    m_tree.Write("Crates", kCrates);
    // The limit itself is still allowed; the first refused depth is one more.
    m_tree.Write("Inside", nested("Inside", KUTL::kMaxXmlDepth));
    m_tree.Write("Deep", nested("Deep", KUTL::kMaxXmlDepth + 1));
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    Load(engine, "Crates");
    {
        testsupport::CaptureFd err(2);
        Load(engine, "Deep", "Lobby");
        const std::string messages = err.Text();
        EXPECT_NE(messages.find("the level 'Deep' could not be read"), std::string::npos) << messages;
        // The numbers are written out here, so this text has to follow if kMaxXmlDepth changes.
        EXPECT_NE(messages.find("Deep.xml): elements nest 257 levels deep, more than the 256 allowed"),
                  std::string::npos)
            << messages;
        EXPECT_EQ(game.m_currentLevel, "Crates");
        EXPECT_NE(Find(engine, "Crate"), nullptr);
    }
    // Loading after the refusal also shows that the failed file left the game able to load again.
    Load(engine, "Inside");
    EXPECT_EQ(game.m_currentLevel, "Inside");
    EXPECT_NE(Find(engine, "Inside"), nullptr);
}

TEST_F(LevelFilesTest, ManyTagsOnOneEntityLoadAsFastAsManyEntities) {
    // Equal sizes: one entity with 50,000 tags, 5,000 entities with 10 each.
    Strings many;
    for (int i = 0; i < 50000; ++i) many.push_back("t" + std::to_string(i));
    std::string entities;
    // Both files hold 50,000 tags in total, so their sizes are close and the difference lies in
    // how many siblings share one parent.
    const Strings ten(many.begin(), many.begin() + 10);
    // Names differ from E0 to E4999, so renaming of duplicates takes no part in the measured time.
    for (int i = 0; i < 5000; ++i) entities += EntityGroup("E" + std::to_string(i), "", ten);
    m_tree.Write("Tags", Document(EntityGroup("Tagged", "", many)));
    m_tree.Write("Crowd", Document(entities));
    HeadlessEngine engine(m_tree.Options());
    // Times the whole frame that performs the load. The steady clock cannot jump when the system
    // time is set.
    auto timed = [&](const std::string& level) {
        const auto start = std::chrono::steady_clock::now();
        Load(engine, level);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Crowd goes first to give the yardstick. The time for Tags then also contains the unloading
    // of those 5,000 entities.
    const double crowd = timed("Crowd");
    const double tags = timed("Tags");
    // Checked before the times are compared, because a load that failed early would look fast.
    ASSERT_EQ(engine->GetGame()->m_currentLevel, "Tags");
    KENG::Entity* tagged = Find(engine, "Tagged");
    ASSERT_NE(tagged, nullptr);
    ASSERT_EQ(tagged->m_tagList.size(), 50000u);
    EXPECT_EQ(tagged->m_tagList.back(), "t49999");
    // A lookup that scans every sibling makes the tags cost N^2 (minutes here).
    EXPECT_LT(tags, 2.0 * crowd + 0.5) << "tags " << tags << " s, entities " << crowd << " s";
}

TEST_F(LevelFilesTest, LevelWithoutGameModeIsUnloadedByTheNextOne) {
    m_tree.Write("Empty", Document(EntityGroup("Lonely", "")));
    m_tree.Write("Crates", kCrates);
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    Load(engine, "Empty");
    EXPECT_EQ(game.GetGameMode().Get(), nullptr);
    Load(engine, "Crates");
    // The earlier level counts as loaded even without a game mode, so its entities go. Contrast
    // the stored-name test, where no level had been loaded and the existing entity stayed.
    EXPECT_EQ(Find(engine, "Lonely"), nullptr);
    // One entry is left, and the save below shows that the game is in a normal state after such a
    // change.
    ASSERT_EQ(game.m_levelData.size(), 1u);
    EXPECT_TRUE(game.SaveLevel("Copy"));
}

TEST_F(LevelFilesTest, SaveWritesSerializedEntitiesInNameOrderAndLoadsBackEqual) {
    m_tree.Write("Start", Document(GameModes({"MainMenu", "Lobby"}) +
                                   "<LevelData name=\"LevelData\"><float name=\"m_lightPower\">2.5</float></LevelData>"));
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    Load(engine, "Start");

    // Builds an entity whose values can be recognised after the round trip; the shape name
    // contains the entity's name, so mixed-up bodies would show.
    auto make = [&](const std::string& name, const Strings& tags) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity(name);
        for (const std::string& tag : tags) entity->AddTag(tag);
        // Added out of the fixed order: Body before Model.
        entity->AddComponent<KENG::Body>()->m_shapeName = name + "-shape";
        entity->AddComponent<KENG::Model>()->m_ignoreScale = true;
        // These three numbers are exact in binary floating point, so a difference after loading
        // comes from writing or reading, not from the literals.
        entity->GetTransform()->SetTranslation(KMAT::Vector3(1.5f, -2.25f, 1000.125f));
        entity->GetTransform()->SetScale(KMAT::Vector3(2, 3, 4));
        // A unit quaternion, as 0.36 + 0.64 = 1. The arguments are i, j, k, r, which is why j is
        // compared with 0.6 and r with 0.8 further down.
        entity->GetTransform()->SetRotation(KMAT::Quaternion(0.0f, 0.6f, 0.0f, 0.8f));
        return entity;
    };
    // Zed is made before Alpha, so the name order in the file cannot come from the order of
    // creation.
    make("Zed", {"serialize", "ship"});
    make("Alpha", {"serialize"});
    // Without the serialize tag it must be left out of the file.
    make("Hidden", {});
    // The noserialize tag does not keep it from being saved; it affects the order of its
    // components.
    make("Kept", {"serialize", "noserialize"});
    // The new entities enter the engine's map during this frame, before the save looks for them.
    Frame(engine);

    ASSERT_TRUE(game.SaveLevel("Saved"));
    const std::string text = m_tree.Read("Saved");
    const size_t alpha = text.find("<Entity name=\"Alpha\">");
    const size_t kept = text.find("<Entity name=\"Kept\">");
    const size_t zed = text.find("<Entity name=\"Zed\">");
    EXPECT_NE(alpha, std::string::npos);
    EXPECT_LT(alpha, kept);
    EXPECT_LT(kept, zed);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    EXPECT_LT(text.find("name=\"GameModes\""), text.find("name=\"LevelData\""));
    EXPECT_LT(text.find("name=\"LevelData\""), alpha);
    // The entity tagged "noserialize" keeps its list order: Body before Model.
    const std::string keptText = text.substr(kept, zed - kept);
    EXPECT_LT(keptText.find("<Body name=\"Body\">"), keptText.find("<Model name=\"Model\">"));

    Frame(engine);  // the watcher lists the new file
    Load(engine, "Saved");
    EXPECT_EQ(game.m_currentLevel, "Saved");
    EXPECT_EQ(game.m_gameModeNames, (Strings{"MainMenu", "Lobby"}));
    ASSERT_EQ(game.m_levelData.size(), 1u);
    EXPECT_FLOAT_EQ(game.m_levelData[0].m_lightPower, 2.5f);
    // Hidden was alive before this load and is not in the file, so it is gone. The other three
    // found below were therefore read back from the file, under their own names.
    EXPECT_EQ(Find(engine, "Hidden"), nullptr);
    for (const char* name : {"Alpha", "Kept", "Zed"}) {
        KENG::Entity* entity = Find(engine, name);
        ASSERT_NE(entity, nullptr) << name;
        const KENG::Transform& transform = *entity->GetTransform();
        EXPECT_FLOAT_EQ(transform.GetTranslation().x, 1.5f);
        EXPECT_FLOAT_EQ(transform.GetTranslation().y, -2.25f);
        EXPECT_FLOAT_EQ(transform.GetTranslation().z, 1000.125f);
        EXPECT_FLOAT_EQ(transform.GetScale().z, 4.0f);
        EXPECT_FLOAT_EQ(transform.GetRotation().j, 0.6f);
        EXPECT_FLOAT_EQ(transform.GetRotation().r, 0.8f);
        EXPECT_EQ(entity->GetBody()->m_shapeName, std::string(name) + "-shape");
        EXPECT_TRUE(entity->GetModel()->m_ignoreScale);
    }
    EXPECT_EQ(Find(engine, "Zed")->m_tagList, (Strings{"serialize", "ship"}));
    // Alpha's components were added Body first and come back sorted, while Kept keeps the order in
    // which they were added.
    EXPECT_EQ(ComponentTypes(*Find(engine, "Alpha")), (Strings{"Transform", "Model", "Body"}));
    EXPECT_EQ(ComponentTypes(*Find(engine, "Kept")), (Strings{"Transform", "Body", "Model"}));
}

TEST_F(LevelFilesTest, SaveIsRefusedWithoutALevelOrForABadName) {
    HeadlessEngine engine(m_tree.Options());
    KENG::Game& game = *engine->GetGame();
    testsupport::CaptureFd err(2);
    EXPECT_FALSE(game.SaveLevel("Nothing"));
    // Adds level data by hand so that the calls below get past the check for a loaded level and
    // are refused for their names.
    game.m_levelData.emplace_back();
    // An empty name, the parent folder and names with either kind of slash; used as a path, the
    // last ones would reach other folders.
    for (const char* name : {"", "..", "a\\b", "../escape"}) EXPECT_FALSE(game.SaveLevel(name)) << name;
    const std::string messages = err.Text();
    EXPECT_NE(messages.find("no level is loaded"), std::string::npos);
    EXPECT_NE(messages.find("is not a level name"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_tree.PathOf("Nothing")));
    // This is where ../escape would end up, beside the level folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_tree.Folder()).parent_path() / "escape"));
}

}  // namespace
