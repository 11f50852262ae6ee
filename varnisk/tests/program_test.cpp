// The built program run by its path with standard input closed: refused
// command lines, and the game on the test road over a fixture tree.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gametest/fixturetree.h"
#include "gametest/frontendtree.h"
#include "graphicstest/resourcetree.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The program from folder with the arguments, standard input closed, under
// the given environment settings ("NAME=value ...").
ProgramRun RunProgram(const fs::path& folder, const std::string& arguments, const std::string& environment = "") {
    testsupport::TempDir logs;
    const std::string err = (logs.Root() / "stderr.txt").string();
    const std::string command = "cd '" + folder.string() + "' && env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "
                                "LSAN_OPTIONS=suppressions=" KELVO_LSAN_SUPPRESSIONS ":print_suppressions=0 " +
                                environment + " '" VARNISK_PROGRAM "' " + arguments + " </dev/null 2>'" + err + "'";
    ProgramRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = testsupport::TempDir::Read(err);
    return run;
}

TEST(Program, ARefusedCommandLinePrintsTheUsageAndExits255WithoutAProfile) {
    testsupport::TempDir folder;
    for (const char* arguments : {"-h", "-x", "-r", "--open"}) {
        SCOPED_TRACE(arguments);
        const ProgramRun run = RunProgram(folder.Root(), arguments);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.out.rfind("Engine Created.\nUsage: Varnisk.exe [options] \n", 0), 0u) << run.out;
        EXPECT_TRUE(run.out.ends_with(" -w  --open-console       opens the console window.\nPress any key to exit..."))
            << run.out;
        EXPECT_FALSE(fs::exists(folder.Root() / "profile.txt"));
    }
}

// A fixture tree with the level "Intro"; the program runs from its working
// folder.
class ProgramOnTheTestRoad : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::CaptureStdout quiet;
        testsupport::CaptureStderr quietErrors;
        ASSERT_TRUE(m_tree.Ok());
        ASSERT_TRUE(m_tree.LinkSourceResources());
        ASSERT_TRUE(m_tree.WriteSoundProject());
        ASSERT_TRUE(m_tree.WriteLevel("Intro", {"Intro"}));
    }

    testsupport::TempDir m_root;
    gametest::FixtureTree m_tree{m_root.Str()};
};

TEST_F(ProgramOnTheTestRoad, RunsItsFramesOnIntroAndShutsDown) {
    const ProgramRun run = RunProgram(m_tree.WorkingFolder(), "", "KELVO_FRAME_LIMIT=30 KELVO_FIXED_STEP=0.0166667");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    size_t at = 0;
    for (const char* step : {"Engine Created.\n", "Creating main engine injector...Done! ",
                             "Initializing engine constructors...Done! ", "Setting up Input system...Done! ",
                             "Setting up Graphics system...Done! ", "Setting up the game...Done! "}) {
        at = run.out.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << "\n" << run.out;
    }
    EXPECT_TRUE(run.err.ends_with("Engine Shutdown Complete!\n")) << run.err;
    EXPECT_TRUE(fs::exists(fs::path(m_tree.WorkingFolder()) / "profile.txt"));
}

// In a race each player the join key adds starts on the finish line, which
// prints "Checkpoint set!", as the race's own player 0 does in its first
// frame: two presses of '0' give two players more, a held key none.
TEST_F(ProgramOnTheTestRoad, AScriptPressingTheJoinKeyTwiceAddsTwoPlayers) {
    {
        testsupport::CaptureStdout quiet;
        testsupport::CaptureStderr quietErrors;
        ASSERT_TRUE(m_tree.WriteLevel("Race", {"GrandPrix"}));
    }
    const std::string script = (fs::path(m_tree.Root()) / "join.script").string();
    {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("1 focus on\n5 key down 0x30\n6 key up 0x30\n10 key down 0x30\n20 key up 0x30\n", file);
        std::fclose(file);
    }
    const ProgramRun run = RunProgram(m_tree.WorkingFolder(), "-l Race",
                                      "KELVO_FRAME_LIMIT=30 KELVO_FIXED_STEP=0.0166667 KELVO_INPUT_SCRIPT='" + script + "'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    size_t joins = 0;
    for (size_t at = run.out.find("Checkpoint set!\n"); at != std::string::npos;
         at = run.out.find("Checkpoint set!\n", at + 1))
        ++joins;
    EXPECT_EQ(joins, 3u) << run.out;
    EXPECT_TRUE(run.err.ends_with("Engine Shutdown Complete!\n")) << run.err;
}
// The level run from the working folder on the real GL device for 120
// updates of 0.15 s (the intro through its logos) ends well and loads every
// texture its screens name.
void ExpectEveryTextureLoads(const fs::path& bin, const std::string& level) {
    const ProgramRun run = RunProgram(bin, "-l " + level, "KELVO_FRAME_LIMIT=120 KELVO_FIXED_STEP=0.15");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.ends_with("Engine Shutdown Complete!\n")) << run.err;
    for (const std::string& text : {run.out, run.err}) {
        const size_t at = text.find("Could not load texture");
        EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at, 200);
    }
}

// The front end's levels on the game's own resource tree (the repo's, which
// the content target fills), seen from a working folder two levels below a
// link to it.
class FrontEndLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(FrontEndLevel, LoadsEveryTextureItNames) {
    testsupport::TempDir root;
    const fs::path bin = root.Root() / "Game" / "Bin";
    fs::create_directories(bin);
    fs::create_directory_symlink(graphicstest::SourceResources(), root.Root() / "Resources");
    ExpectEveryTextureLoads(bin, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Program, FrontEndLevel,
                         ::testing::Values("Intro", "VeyMenu", "MainMenu", "Hangar", "CourseDemo"));

// The same on the front end's fixture tree, whose pictures lie under
// "Textures\" while the screens name some under "textures\".
class FrontEndFixtureLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(FrontEndFixtureLevel, LoadsEveryTextureItNames) {
    testsupport::TempDir root;
    gametest::FixtureTree tree(root.Str());
    {
        testsupport::CaptureStdout quiet;
        testsupport::CaptureStderr quietErrors;
        ASSERT_TRUE(gametest::WriteFrontEndTree(tree));
    }
    ExpectEveryTextureLoads(tree.WorkingFolder(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Program, FrontEndFixtureLevel,
                         ::testing::Values("Intro", "Hangar", "VeyMenu", gametest::kTitleLevel));

}  // namespace
