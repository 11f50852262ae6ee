// The level the content build writes for the sandbox, read back by the
// headless level run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

TEST(LevelBuilder, SandboxDemoLoadsCleanlyAndSavesUnchanged) {
    ASSERT_TRUE(std::filesystem::exists(kLevels / "SandboxDemo" / "SandboxDemo.xml")) << "built by content";
    setenv("ALSOFT_DRIVERS", "null", 1);  // sound plays silently, with no device to look for

    testsupport::TempDir out;
    levelrun::Options options;
    options.levelDirectory = kLevels.string();
    options.level = "SandboxDemo";
    options.frames = 10;
    options.timeStep = 0.0f;  // the level's spline camera rides from its chain's start: held there
    options.saveAs = "SandboxDemo";
    options.outputDirectory = out.Str();
    testsupport::CaptureFd printed(1);
    testsupport::CaptureFd errors(2);
    EXPECT_EQ(levelrun::Run(options), 0);
    const std::string text = printed.Text();
    EXPECT_NE(text.find("Loaded level 'SandboxDemo': game mode GameMode, 16 entities."), std::string::npos) << text;
    // Standard error holds the engine's shutdown progress and nothing else.
    const std::string shutdown = WithoutSoundNotices(errors.Text());
    EXPECT_EQ(shutdown.rfind("Engine Shutdown Commencing!\n", 0), 0u) << shutdown;
    EXPECT_EQ(shutdown.find("Error"), std::string::npos) << shutdown;
    EXPECT_EQ(shutdown.find("Warning"), std::string::npos) << shutdown;
    const std::string saved = testsupport::TempDir::Read(out / "SandboxDemo/SandboxDemo.xml");
    EXPECT_EQ(saved, testsupport::TempDir::Read(kLevels / "SandboxDemo" / "SandboxDemo.xml"));
    // The cameras (tagged "noserialize") survive the save with the volume and the rails.
    for (const char* part :
         {"<Entity name=\"Camera0\">", "<Entity name=\"Camera1\">", "<PlayerCamera name=\"PlayerCamera\">",
          "<EnvironmentVolume name=\"EnvironmentVolume\">", "<Entity name=\"RideRail2\">",
          "<Entity name=\"LookRail0\">", "<Rail name=\"Rail\">", "<SplineCamera name=\"SplineCamera\">",
          "<string name=\"nextRailName\">RideRail1</string>", "<string name=\"mountedRailName\">RideRail0</string>"})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
}

// The physics level: its floor, crates and pane keep their models and the
// shape names of their static bodies through a run and a save.
TEST(LevelBuilder, SandboxPhysicsLoadsCleanlyAndSavesUnchanged) {
    ASSERT_TRUE(std::filesystem::exists(kLevels / "SandboxPhysics" / "SandboxPhysics.xml")) << "built by content";
    setenv("ALSOFT_DRIVERS", "null", 1);

    testsupport::TempDir out;
    levelrun::Options options;
    options.levelDirectory = kLevels.string();
    options.level = "SandboxPhysics";
    options.frames = 10;
    options.saveAs = "SandboxPhysics";
    options.outputDirectory = out.Str();
    testsupport::CaptureFd printed(1);
    testsupport::CaptureFd errors(2);
    EXPECT_EQ(levelrun::Run(options), 0);
    const std::string text = printed.Text();
    EXPECT_NE(text.find("Loaded level 'SandboxPhysics': game mode GameMode, 5 entities."), std::string::npos)
        << text;
    const std::string shutdown = WithoutSoundNotices(errors.Text());
    EXPECT_EQ(shutdown.find("Error"), std::string::npos) << shutdown;
    EXPECT_EQ(shutdown.find("Warning"), std::string::npos) << shutdown;
    const std::string saved = testsupport::TempDir::Read(out / "SandboxPhysics/SandboxPhysics.xml");
    EXPECT_EQ(saved, testsupport::TempDir::Read(kLevels / "SandboxPhysics" / "SandboxPhysics.xml"));
    for (const char* part : {"<string name=\"m_modelName\">Models\\Sandbox\\m_sandbox_floor.kmb</string>",
                             "<string name=\"m_shapeName\">m_sandbox_crate</string>",
                             "<string name=\"m_shapeName\">m_sandbox_pane</string>"})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
}

// The gameplay pieces' level: loaded cleanly with every piece, and saved
// unchanged.
TEST(LevelBuilder, SandboxGameplayLoadsCleanlyAndSavesUnchanged) {
    ASSERT_TRUE(std::filesystem::exists(kLevels / "SandboxGameplay" / "SandboxGameplay.xml")) << "built by content";
    setenv("ALSOFT_DRIVERS", "null", 1);
    testsupport::TempDir out;
    levelrun::Options options;
    options.levelDirectory = kLevels.string();
    options.level = "SandboxGameplay";
    options.frames = 10;
    options.saveAs = "SandboxGameplay";
    options.outputDirectory = out.Str();
    testsupport::CaptureFd printed(1);
    testsupport::CaptureFd errors(2);
    EXPECT_EQ(levelrun::Run(options), 0);
    const std::string text = printed.Text();
    EXPECT_NE(text.find("Loaded level 'SandboxGameplay': game mode GameMode, 8 entities."), std::string::npos)
        << text;
    const std::string shutdown = WithoutSoundNotices(errors.Text());
    EXPECT_EQ(shutdown.find("Error"), std::string::npos) << shutdown;
    EXPECT_EQ(shutdown.find("Warning"), std::string::npos) << shutdown;
    const std::string saved = testsupport::TempDir::Read(out / "SandboxGameplay/SandboxGameplay.xml");
    EXPECT_EQ(saved, testsupport::TempDir::Read(kLevels / "SandboxGameplay" / "SandboxGameplay.xml"));
    for (const char* part :
         {"<string name=\"triggerable0\">DoorLamp</string>", "<string name=\"triggerable1\">Door</string>",
          "<bool name=\"enabledOnStart\">false</bool>", "<Translation name=\"Translation\">",
          "<string name=\"m_modelName\">Models\\Sandbox\\m_sandbox_door.kmb</string>", "<KillBox name=\"KillBox\">",
          "<PushBox name=\"PushBox\">", "<Decal name=\"Decal\">"})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
}

TEST(LevelBuilder, WritesTheSameBytesOnEveryRun) {
    testsupport::TempDir out;
    const std::string command = "cd '" KELVO_GENERATORS_DIR "' && ALSOFT_DRIVERS=null '" KELVO_LEVELBUILDER "' -o '" +
                                out.Str() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string level : {"SandboxDemo", "SandboxPhysics", "SandboxGameplay"})
        EXPECT_EQ(testsupport::TempDir::Read(out / level / (level + ".xml")),
                  testsupport::TempDir::Read(kLevels / level / (level + ".xml")))
            << level;
}

}  // namespace
