// The level the content build writes for the sandbox, read back by the
// headless level run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>

#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "tools/levelrun.h"

namespace {

const std::filesystem::path kLevels = KELVO_SANDBOX_LEVELS;

// Standard error without the audio library's notices about the sound
// project, which the build tree's "..\..\Resources\" seen from here lacks.
std::string WithoutSoundNotices(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Audio project ", 0) != 0) kept += line + "\n";
    return kept;
}

// What one headless run of a built level printed and saved.
struct LevelRunResult {
    std::string printed;   // standard output
    std::string shutdown;  // standard error without the sound notices
    std::string saved;     // the level as the run saved it
};

// Runs the built level for 10 frames and saves it under its own name: it
// must run cleanly, print its entity count and save the same bytes it was
// loaded from.
LevelRunResult RunBuiltLevel(const std::string& level, int entities, float timeStep) {
    LevelRunResult result;
    const std::filesystem::path file = kLevels / level / (level + ".xml");
    EXPECT_TRUE(std::filesystem::exists(file)) << "built by content";
    setenv("ALSOFT_DRIVERS", "null", 1);  // sound plays silently, with no device to look for

    testsupport::TempDir out;
    levelrun::Options options;
    options.levelDirectory = kLevels.string();
    options.level = level;
    options.frames = 10;
    options.timeStep = timeStep;
    options.saveAs = level;
    options.outputDirectory = out.Str();
    {
        testsupport::CaptureFd printed(1);
        testsupport::CaptureFd errors(2);
        EXPECT_EQ(levelrun::Run(options), 0);
        result.printed = printed.Text();
        result.shutdown = WithoutSoundNotices(errors.Text());
    }
    const std::string loaded =
        "Loaded level '" + level + "': game mode GameMode, " + std::to_string(entities) + " entities.";
    EXPECT_NE(result.printed.find(loaded), std::string::npos) << result.printed;
    EXPECT_EQ(result.shutdown.find("Error"), std::string::npos) << result.shutdown;
    EXPECT_EQ(result.shutdown.find("Warning"), std::string::npos) << result.shutdown;
    result.saved = testsupport::TempDir::Read(out / level / (level + ".xml"));
    EXPECT_EQ(result.saved, testsupport::TempDir::Read(file));
    return result;
}

void ExpectParts(const std::string& saved, std::initializer_list<const char*> parts) {
    for (const char* part : parts) EXPECT_NE(saved.find(part), std::string::npos) << part;
}

TEST(LevelBuilder, SandboxDemoLoadsCleanlyAndSavesUnchanged) {
    // The level's spline camera rides from its chain's start: held there.
    const LevelRunResult run = RunBuiltLevel("SandboxDemo", 16, 0.0f);
    // Standard error holds the engine's shutdown progress and nothing else.
    EXPECT_EQ(run.shutdown.rfind("Engine Shutdown Commencing!\n", 0), 0u) << run.shutdown;
    // The cameras (tagged "noserialize") survive the save with the volume and the rails.
    ExpectParts(run.saved,
                {"<Entity name=\"Camera0\">", "<Entity name=\"Camera1\">", "<PlayerCamera name=\"PlayerCamera\">",
                 "<EnvironmentVolume name=\"EnvironmentVolume\">", "<Entity name=\"RideRail2\">",
                 "<Entity name=\"LookRail0\">", "<Rail name=\"Rail\">", "<SplineCamera name=\"SplineCamera\">",
                 "<string name=\"nextRailName\">RideRail1</string>",
                 "<string name=\"mountedRailName\">RideRail0</string>"});
}

// The physics level: its floor, crates and pane keep their models and the
// shape names of their static bodies through a run and a save.
TEST(LevelBuilder, SandboxPhysicsLoadsCleanlyAndSavesUnchanged) {
    const LevelRunResult run = RunBuiltLevel("SandboxPhysics", 5, levelrun::Options().timeStep);
    ExpectParts(run.saved, {"<string name=\"m_modelName\">Models\\Sandbox\\m_sandbox_floor.kmb</string>",
                            "<string name=\"m_shapeName\">m_sandbox_crate</string>",
                            "<string name=\"m_shapeName\">m_sandbox_pane</string>"});
}

// The gameplay pieces' level: loaded cleanly with every piece, and saved
// unchanged.
TEST(LevelBuilder, SandboxGameplayLoadsCleanlyAndSavesUnchanged) {
    const LevelRunResult run = RunBuiltLevel("SandboxGameplay", 8, levelrun::Options().timeStep);
    ExpectParts(run.saved,
                {"<string name=\"triggerable0\">DoorLamp</string>", "<string name=\"triggerable1\">Door</string>",
                 "<bool name=\"enabledOnStart\">false</bool>", "<Translation name=\"Translation\">",
                 "<string name=\"m_modelName\">Models\\Sandbox\\m_sandbox_door.kmb</string>",
                 "<KillBox name=\"KillBox\">", "<PushBox name=\"PushBox\">", "<Decal name=\"Decal\">"});
}

TEST(LevelBuilder, WritesTheSameBytesOnEveryRun) {
    testsupport::TempDir out;
    const std::string command = "cd '" KELVO_GENERATORS_DIR "' && ALSOFT_DRIVERS=null '" KELVO_LEVELBUILDER "' -o '" +
                                out.Str() + "' -g '" + out.Str() + "/game' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string level : {"SandboxDemo", "SandboxPhysics", "SandboxGameplay"})
        EXPECT_EQ(testsupport::TempDir::Read(out / level / (level + ".xml")),
                  testsupport::TempDir::Read(kLevels / level / (level + ".xml")))
            << level;
    // The game's levels, as the content build wrote them into the maps.
    const std::filesystem::path maps = std::filesystem::path(KELVO_GENERATORS_DIR) / ".." / "Design" / "Level Design" / "Maps";
    for (const std::string level : {"Valhalla", "Intro", "Hangar", "VeyMenu", "MainMenu", "CourseDemo", "Empty"})
        EXPECT_EQ(testsupport::TempDir::Read(out / "game" / level / (level + ".xml")),
                  testsupport::TempDir::Read(maps / level / (level + ".xml")))
            << level;
}

}  // namespace
