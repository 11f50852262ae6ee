// The game's levels in the built tree (the level builder's course table,
// copied by Brimhold into Resources/Levels), loaded by the game headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "components/shipmovement.h"
#include "racetest/racetest.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(KELVO_SOURCE_DIR) / "Resources";

struct LevelRow {
    const char* name;
    std::vector<const char*> gameModes;
};
const LevelRow kLevels[] = {
    {"Valhalla", {"GrandPrix"}}, {"Intro", {"Intro"}},        {"Hangar", {"Lobby"}},
    {"VeyMenu", {"ResultsMenu", "VeyMenu"}},
    {"MainMenu", {"MainMenu"}},  {"CourseDemo", {"ShowMode"}}, {"Empty", {"GrandPrix"}},
};

std::string Read(const fs::path& file) { return testsupport::TempDir::Read(file); }

// Every value of a named string member in a level file.
std::vector<std::string> Members(const std::string& level, const std::string& member) {
    std::vector<std::string> values;
    const std::regex pattern("<string name=\"" + member + "\">([^<]*)</string>");
    for (std::sregex_iterator it(level.begin(), level.end(), pattern), end; it != end; ++it)
        values.push_back((*it)[1]);
    return values;
}

// The game over a temporary tree whose Resources are the built tree's, run
// from its Game\Bin with the built shapes.
class GameLevelTest : public racetest::RaceTest {
protected:
    void SetUp() override {
        fs::create_directories(fs::path(m_tree.Str()) / "Game" / "Bin");
        fs::create_directory_symlink(kResources, fs::path(m_tree.Str()) / "Resources");
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(fs::path(m_tree.Str()) / "Game" / "Bin");
        m_shapeFolder = (kResources / "Shapes").string();
        RaceTest::SetUp();
    }
    void TearDown() override {
        RaceTest::TearDown();
        m_workingDir.reset();
    }
    // Whether the game registers a game mode of that name.
    bool Registered(const std::string& mode) { return Engine().m_factory.Create(mode).Get() != nullptr; }

    testsupport::TempDir m_tree;
    testsupport::TempDir m_saved;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
};

// Each level loads without a word on standard error (where the game
// registers its game modes), keeps its game modes, and saved again comes back
// byte for byte: a member the loader does not know would be lost.
TEST_F(GameLevelTest, EveryLevelLoadsCleanlyAndSavesUnchanged) {
    for (const LevelRow& row : kLevels) {
        SCOPED_TRACE(row.name);
        const fs::path file = kResources / "Levels" / row.name / (std::string(row.name) + ".xml");
        ASSERT_TRUE(fs::exists(file)) << "built by content";
        bool modesRegistered = true;
        for (const char* mode : row.gameModes) modesRegistered = modesRegistered && Registered(mode);
        std::string errors;
        {
            testsupport::CaptureStdout quiet;
            testsupport::CaptureStderr captured;
            Game().m_pendingLevel = row.name;
            Step(0.0f);
            Step();
            errors = captured.Text();
        }
        if (modesRegistered) {
            EXPECT_EQ(errors, "");
        }
        std::vector<std::string> modes(row.gameModes.begin(), row.gameModes.end());
        EXPECT_EQ(Game().m_gameModeNames, modes);

        const std::string folder = Game().m_levelsFolder;
        Game().m_levelsFolder = m_saved.Str() + "/";
        {
            testsupport::CaptureStdout quiet;
            EXPECT_TRUE(Game().SaveLevel(row.name));
        }
        Game().m_levelsFolder = folder;
        EXPECT_EQ(Read(fs::path(m_saved.Str()) / row.name / (std::string(row.name) + ".xml")), Read(file));
    }
}

// The race's chain runs from the finish line (scoring 1) through every
// checkpoint in course order, which climbs along +Y.
TEST_F(GameLevelTest, ValhallasChainLinksTheCheckpointsInCourseOrder) {
    {
        testsupport::CaptureStdout quiet;
        Game().m_pendingLevel = "Valhalla";
        Step(0.0f);
        Step();
    }
    ASSERT_NE(Game().GetGameMode<VRN::GrandPrix>().Get(), nullptr);
    const auto& chain = Track().m_checkPoints;
    ASSERT_EQ(chain.front(), Track().GetFinishLine());
    EXPECT_EQ(chain.front()->m_scoreValue, 1);
    // The chain closes on the finish line, as a lap would.
    const size_t end = chain.back() == chain.front() ? chain.size() - 1 : chain.size();
    ASSERT_GE(end, 10u);
    float previous = -1.0e9f;
    for (size_t i = 0; i < end; ++i) {
        const auto& checkPoint = chain[i];
        const float y = checkPoint->GetOwner()->GetTransform()->GetTranslation().y;
        EXPECT_GT(y, previous) << checkPoint->GetOwner()->m_name;
        previous = y;
    }
}

// Four players start on the finish line's grid, over the first track piece,
// and hover there on its hull while the race waits.
TEST_F(GameLevelTest, ValhallasShipsStartOnTheTrackAtTheFinishLine) {
    for (int n = 0; n < 4; ++n) AddPlayer(n);
    {
        testsupport::CaptureStdout quiet;
        Game().m_pendingLevel = "Valhalla";
        Step(0.0f);
        for (int i = 0; i < 60; ++i) Step();
    }
    const KMAT::Vector3 finishLine = Track().GetFinishLine()->GetOwner()->GetTransform()->GetTranslation();
    for (int n = 0; n < 4; ++n) {
        KENG::Entity* ship = Engine().FindEntity("Ship" + std::to_string(n)).Get();
        ASSERT_NE(ship, nullptr) << n;
        const KMAT::Vector3 at = ship->GetTransform()->GetTranslation();
        EXPECT_LT(std::abs(at.y - finishLine.y), 30.0f) << n;
        EXPECT_LT(std::abs(at.x), 20.0f) << n;
        EXPECT_GT(at.z, -1.0f) << n << ": fell through";
        EXPECT_LT(at.z, 20.0f) << n;
        ASSERT_NE(ship->GetComponent<VRN::ShipMovement>().Get(), nullptr) << n;
        EXPECT_TRUE(ship->GetComponent<VRN::ShipMovement>()->m_isGrounded) << n;
    }
}

// An unknown shape name silently gives a unit sphere: every body names a
// built hull file or one of the procedural shapes; every model a level names
// is built.
TEST(GameLevelFiles, EveryShapeAndModelALevelNamesIsBuilt) {
    for (const LevelRow& row : kLevels) {
        SCOPED_TRACE(row.name);
        const std::string level = Read(kResources / "Levels" / row.name / (std::string(row.name) + ".xml"));
        for (const std::string& shape : Members(level, "m_shapeName"))
            EXPECT_TRUE(shape == "sphere" || shape == "box" || fs::exists(kResources / "Shapes" / (shape + ".kshp")))
                << shape;
        std::vector<std::string> models = Members(level, "m_modelName");
        for (const std::string& path : Members(level, "m_modelPath")) models.push_back(path);
        for (std::string model : models) {
            std::replace(model.begin(), model.end(), '\\', '/');
            EXPECT_TRUE(fs::exists(kResources / model)) << model;
        }
    }
}

// The finale set and the start rails of the race level, the hangar's ship
// lights.
TEST(GameLevelFiles, TheRaceAndTheHangarHoldTheEntitiesTheGameLooksUp) {
    const std::string valhalla = Read(kResources / "Levels" / "Valhalla" / "Valhalla.xml");
    for (const char* entity : {"FinishLine", "start_seq_mesa_0", "start_seq_mesa_1", "start_seq_mesa_look_at_0",
                               "start_seq_mesa_look_at_1", "FinaleTrigger0", "FinalCameraRail_0", "FinalCameraRail_1",
                               "FinalLookAtCameraRail_0", "FinalLookAtCameraRail_1", "FinalDragon0", "Turret0",
                               "Turret1", "BoostRing0", "JumpPad0", "Pulveriser0"})
        EXPECT_NE(valhalla.find("<Entity name=\"" + std::string(entity) + "\">"), std::string::npos) << entity;
    const std::vector<std::string> tags = Members(valhalla, "property0");
    EXPECT_NE(std::find(tags.begin(), tags.end(), "fire"), tags.end());
    EXPECT_NE(std::find(tags.begin(), tags.end(), "killfire"), tags.end());
    bool rock = false, metal = false;
    for (const std::string& model : Members(valhalla, "m_modelName")) {
        rock = rock || model.find("m_rock") != std::string::npos;
        metal = metal || model.find("m_metal") != std::string::npos;
    }
    EXPECT_TRUE(rock && metal);

    const std::string hangar = Read(kResources / "Levels" / "Hangar" / "Hangar.xml");
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = "<Entity name=\"ShipLight" + std::to_string(slot) + "\">";
        const size_t at = hangar.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        const size_t end = hangar.find("\n    </Entity>", at);
        const std::string entity = hangar.substr(at, end - at);
        EXPECT_NE(entity.find("<PointLight "), std::string::npos) << name;
        EXPECT_NE(entity.find("<Emitter "), std::string::npos) << name;
    }
}

}  // namespace
