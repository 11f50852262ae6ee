/*
 * Runs the whole converter program in forked children and compares exit status, console text and
 * written files with exact expectations. The fixture supplies a temporary folder with work and res
 * below it, and its Run helper enters that folder, applies a per-test setup and calls the
 * program's main function. The cases follow the program's start in order: options, folders from
 * the command line or brim.config, the Maya environment, Maya and its FBX plugin, then the start
 * pass over the files. Environment and registry changes are made inside the child, so they end
 * with it.
 */
#include "converterprogram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "consoleoutput.h"
#include "convertermain.h"
#include "converterrun.h"
#include "maya/mayainstallation.h"
#include "mayaenvironment.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/environment.h"
#include "win32/registry.h"

namespace {

// Builds a main-style argument array whose pointers lead into the local strings, which live until
// ConverterMain returns. The tests call it within a child because the program may end its process.
int Main(std::vector<std::string> args) {
    args.insert(args.begin(), "Brimhold");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ConverterMain(static_cast<int>(args.size()), argv.data());
}

// Compared byte for byte, including the blanks at some line ends; the last line has no line end
// because the program waits for a key there.
const char* const kUsage =
    "Usage: Brim.exe [options] \n\nOptions:\n"
    " -x  --exit-on-finish   shutdown after all files have been converted.\n"
    " -i  --input-directory  sets location Brim should watch for changes. \n"
    " -o  --output-directory sets location Brim should output files to.\n"
    "Press any key to exit...";

// A status of -1 is seen as 255 because the parent receives just its low eight bits. Standard
// input is closed so that the wait for a key cannot hang. The lone -i is a bad option because its
// value is missing.
TEST(ConverterProgramUsage, HelpAndBadOptionsPrintTheUsageAndExitMinusOne) {
    for (const char* option : {"-h", "--help", "--bogus", "-i"}) {
        SCOPED_TRACE(option);
        const ChildResult run = RunInChild([&] { return Main({option}); }, Stdin::Closed);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.out, kUsage);
    }
}

// The two folders are created up front because the program accepts command line folders only if
// they exist.
class ConverterRun : public testing::Test {
protected:
    ConverterRun() {
        std::filesystem::create_directories(m_dir / "work");
        std::filesystem::create_directories(m_dir / "res");
    }

    std::string Work() const { return m_dir.Str() + "/work"; }
    std::string Res() const { return m_dir.Str() + "/res"; }

    // Runs the program in the temp folder (where it looks for brim.config).
    ChildResult Run(std::vector<std::string> args, std::function<void()> setUp = [] {}) {
        // Capturing by reference is fine: the fork copies the memory and RunInChild waits for the
        // child before it returns. The setup runs after the folder change and before the program,
        // so what it breaks is in place when the program starts and does not reach the next test.
        return RunInChild([&] {
            testsupport::ScopedWorkingDir here(m_dir.Root());
            setUp();
            return Main(args);
        });
    }

    // The text printed once both folders from the command line are accepted; runs that fall back
    // to brim.config start differently.
    std::string CommandLineHead() const {
        return "Loading Command-line Config...... SUCCESS!\n  Working Directory:   " + Work() +
               "\n  Resources Directory: " + Res() + "\n";
    }

    // Follows the folder lines when Maya and the plugin both load. It is a plain pointer, so it
    // has to be appended to a std::string and not to another literal.
    static constexpr const char* kMayaHead = "Loading Maya............. SUCCESS!\nLoading FBX.............. SUCCESS!\n";

    testsupport::TempDir m_dir;
};

TEST_F(ConverterRun, ExitOnFinishCopiesStaleFilesThenNothing) {
    m_dir.Write("work/Sound/Banks/a.fev", "fev");
    m_dir.Write("work/Sound/b.fsb", "fsb");
    m_dir.Write("work/Design/Level Design/Maps/Hangar/Hangar.xml", "<level/>");
    m_dir.Write("work/Art/Previews/p.png", "png");
    m_dir.Write("work/Sound/readme.txt", "not converted");
    // Up to date: same time as its output.
    const auto fresh = m_dir.Write("work/Art/Previews/old.png", "old");
    const auto output = m_dir.Write("res/Previews/old.png", "old");
    // Equal whole seconds count as up to date, so old.png must not show up in the transcript.
    utimbuf times{1'600'000'000, 1'600'000'000};
    utime(fresh.c_str(), &times);
    utime(output.c_str(), &times);

    const ChildResult first = Run({"-i", Work(), "-o", Res(), "-x"});
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    // Files are converted in the order the conversions are registered: fev, fsb, level, preview.
    // The Converting lines give paths relative to the working folder, the closing list just the
    // file names.
    EXPECT_EQ(first.out, CommandLineHead() + kMayaHead +
                             "Refreshing Directories... Converting... Sound\\Banks\\a.fev\n"
                             "Converting... Sound\\b.fsb\n"
                             "Converting... Design\\Level Design\\Maps\\Hangar\\Hangar.xml\n"
                             "Converting... Art\\Previews\\p.png\n"
                             "SUCCESS!\n  File Changes Detected:\n  a.fev\n  b.fsb\n  Hangar.xml\n  p.png\n\n\nExiting!\n");
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Audio/Banks/a.fev"), "fev");
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Audio/b.fsb"), "fsb");
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Levels/Hangar/Hangar.xml"), "<level/>");
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Previews/p.png"), "png");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "res/Audio/readme.txt"));

    // The retrying copy of the sound bank takes the time of the copy; keep its
    // source clearly older, whole seconds being compared.
    utimbuf older{1'500'000'000, 1'500'000'000};
    utime((m_dir / "work/Sound/b.fsb").c_str(), &older);
    // The long option names must behave like the short ones above. With nothing stale, SUCCESS!
    // follows on the same line and the list of changes is left out.
    const ChildResult second = Run({"--input-directory", Work(), "--output-directory", Res(), "--exit-on-finish"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, CommandLineHead() + kMayaHead + "Refreshing Directories... SUCCESS!\n\nExiting!\n");
}

// One failed conversion does not stop the pass: a.fev is still copied, the failed file is listed
// among the changes and the pass ends with SUCCESS!. The exit status of 1 is what tells the
// caller.
TEST_F(ConverterRun, FailedStartPassConversionIsReportedAndExitsOne) {
    m_dir.Write("work/Art/Assets/m_crate.mb", "scene");
    m_dir.Write("work/Sound/a.fev", "fev");
    const ChildResult run = Run({"-x", "-i", Work(), "-o", Res()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, CommandLineHead() + kMayaHead +
                           "Refreshing Directories... Converting... Art\\Assets\\m_crate.mb\nFAILED!\n"
                           "  the scene could not be exported to FBX\n"
                           "Converting... Sound\\a.fev\n"
                           "SUCCESS!\n  File Changes Detected:\n  m_crate.mb\n  a.fev\n\n\nExiting!\n");
}

TEST_F(ConverterRun, WhatIsNotARegularFileIsNeitherReadNorConverted) {
    // Pipes named like a document, a level and a scene, a folder named like
    // a document, a dangling link: none blocks the start pass or fails it.
    for (const char* pipe : {"work/Art/Assets/t_pipe.psd", "work/Design/Level Design/Maps/Pipe.xml",
                             "work/Art/Assets/m_pipe.mb"}) {
        std::filesystem::create_directories((m_dir / pipe).parent_path());
        // Opening a pipe for reading blocks until a writer appears, so a program that tried would
        // be killed by the child's time limit and give status -1 instead of 0.
        ASSERT_EQ(mkfifo((m_dir / pipe).c_str(), 0600), 0) << pipe;
    }
    std::filesystem::create_directories(m_dir / "work/Art/Assets/t_folder.psd");
    m_dir.Write("work/Art/Previews/p.png", "png");
    // The link has a matching folder and extension, but its target does not exist.
    std::filesystem::create_symlink(m_dir / "nothing", m_dir / "work/Art/Previews/gone.png");
    const ChildResult run = Run({"-x", "-i", Work(), "-o", Res()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, CommandLineHead() + kMayaHead +
                           "Refreshing Directories... Converting... Art\\Previews\\p.png\n"
                           "SUCCESS!\n  File Changes Detected:\n  p.png\n\n\nExiting!\n");

    // A pipe in place of brim.config is no config file.
    ASSERT_EQ(mkfifo((m_dir / "brim.config").c_str(), 0600), 0);
    // Without folders on the command line the program turns to brim.config, which is a pipe at
    // this point.
    const ChildResult config = Run({"-x"});
    EXPECT_EQ(config.status, 1);
    EXPECT_EQ(config.out, "No config file was found!\n\nPress any key to quit...\n");
}

// A missing output folder on the command line is not an error by itself. It makes the program drop
// both command line folders and look for brim.config, so the first run fails for lack of that file
// and the second one succeeds.
TEST_F(ConverterRun, CommandLineFolderMissingReadsTheConfigFile) {
    const ChildResult none = Run({"-x", "-i", Work(), "-o", m_dir.Str() + "/missing"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "No config file was found!\n\nPress any key to quit...\n");

    m_dir.Write("brim.config", "\"Working Directory\" : " + Work() + "\n\"Resources Directory\" : " + Res() + "\n");
    const ChildResult config = Run({"-x", "-i", Work(), "-o", m_dir.Str() + "/missing"});
    EXPECT_EQ(config.status, 0);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // transcript and leaves the rest open.
    EXPECT_EQ(config.out.rfind("Loading Config File...... SUCCESS!\n", 0), 0u) << config.out;
}

TEST_F(ConverterRun, ConfigFileRoads) {
    struct Case {
        const char* name;
        std::string config;
        int status;
        std::string head;  // the transcript starts with it
    };
    // Both lines carry their own line end, so the cases can join them in either order.
    const std::string work = "\"Working Directory\" : " + Work() + "\n";
    const std::string res = "\"Resources Directory\" : " + Res() + "\n";
    // In the second case the tab costs the resources line its effect: it is warned about and the
    // folder then counts as not given. In the third case both folders are given, so they are
    // printed before the missing one is reported. In the last case the first working folder is the
    // temporary root, and the later line replaces it with a warning.
    const Case cases[] = {
        {"only the working folder", work, 1,
         "Loading Config File...... FAILED!\n  Error: Must specify valid Resource and Working directories!\n"
         "\nPress any key to quit...\n"},
        {"warnings with a missing property", "\t" + res + work, 1,
         "Loading Config File...... FAILED!\n  Warning: Invalid characters before property on line 1!\n"
         "  Error: Must specify valid Resource and Working directories!\n\nPress any key to quit...\n"},
        {"a missing resources folder", work + "\"Resources Directory\" : " + m_dir.Str() + "/gone\n", 1,
         "Loading Config File...... FAILED!\n  Working Directory:   " + Work() +
             "\n  Resources Directory: " + m_dir.Str() + "/gone\n  Error: Invalid Resources Path Specified!\n"
             "\n\nPress any key to quit...\n"},
        {"working folder twice", "\"Working Directory\" : " + m_dir.Str() + "\n" + res + work, 0,
         "Loading Config File...... SUCCESS!\n  Working Directory:   " + Work() + "\n  Resources Directory: " + Res() +
             "\n  Warning: Multiple Working Directories Specified!\n" + kMayaHead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the config file of the one before.
        m_dir.Write("brim.config", c.config);
        const ChildResult run = Run({"-x"});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.substr(0, c.head.size()), c.head);
        // A failing run ends right after the head, so its whole output has to match; a successful
        // one goes on with the start pass.
        if (c.status != 0) {
            EXPECT_EQ(run.out, c.head);
        }
    }
}

TEST_F(ConverterRun, MayaEnvironmentFailuresExitOne) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\Maya\\2014\\Setup\\InstallPath]\n";
    struct Case {
        const char* message;
        std::function<void()> setUp;
    };
    const std::string registry = m_dir.Str() + "/registry.reg";
    // Returns a function that writes the registry text and switches to it when run in the child.
    // The inner lambda captures copies because it outlives this call, stored in a Case.
    auto withRegistry = [registry](std::string text) {
        return [registry, text] {
            std::FILE* f = std::fopen(registry.c_str(), "w");
            std::fputs(text.c_str(), f);
            std::fclose(f);
            win32::SetRegistryFile(registry);
        };
    };
    // In registry text a minus before the key deletes the key, and a minus as value deletes the
    // value, which gives the first two messages. A value of 260 characters is reported like a
    // missing one, and an empty PATH like one that is not set.
    const Case cases[] = {
        {"Error: Could not get Maya registry key!\n",
         withRegistry("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\Maya\\2014\\Setup\\InstallPath]\n")},
        {"Error: Could not get Maya registry value!\n", withRegistry(key + "\"MAYA_INSTALL_LOCATION\"=-\n")},
        {"Error: Could not get Maya registry value!\n",
         withRegistry(key + "\"MAYA_INSTALL_LOCATION\"=\"" + std::string(260, 'x') + "\"\n")},
        {"Error getting Maya path from registry!\n", [] { win32::FailNextRegistryClose(); }},
        {"Could not get environment path!\n", [] { unsetenv("PATH"); }},
        {"Could not get environment path!\n", [] { setenv("PATH", "", 1); }},
        {"Could not set appended environment path, maximum size exceeded!\n",
         [&] {
             withRegistry(key + "\"MAYA_INSTALL_LOCATION\"=\"/opt/maya/\"\n")();
             // The added part has 14 characters, so 2034 existing ones make 2048, which is already
             // too long. The environment test at the end passes with 2047.
             setenv("PATH", std::string(2048 - 14, 'p').c_str(), 1);  // 2048 with "/opt/maya/bin;"
         }},
        {"Could not set environment path!\n", [] { win32::SetEnvironmentFailure("Path", false, true); }},
        {"Could not set Maya location environment variable!\n",
         [] { win32::SetEnvironmentFailure("MAYA_LOCATION", false, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ChildResult run = Run({"-x", "-i", Work(), "-o", Res()}, c.setUp);
        EXPECT_EQ(run.status, 1);
        // Each failure comes after the folders are accepted and before Maya is loaded, so its
        // message directly follows the folder lines.
        EXPECT_EQ(run.out, CommandLineHead() + c.message);
    }
}

TEST_F(ConverterRun, MayaStartFailures) {
    const ChildResult maya = Run({"-x", "-i", Work(), "-o", Res()}, [] { MayaStandIn::FailCall("MLibrary::initialize"); });
    EXPECT_EQ(maya.status, 1);
    EXPECT_EQ(maya.out, CommandLineHead() + "Loading Maya............. Could not load Maya!\nPress any key to quit...\n");
    // Just the start of the error text is compared; what follows the call's name is left open.
    EXPECT_EQ(maya.err.rfind("MLibrary::initialize: ", 0), 0u) << maya.err;

    // An installation folder that does not exist: Maya does not start either.
    const std::string registry = m_dir.Str() + "/registry.reg";
    // Written by the parent before the fork; the child merely points its registry at the file.
    m_dir.Write("registry.reg",
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\Maya\\2014\\Setup\\InstallPath]\n"
                "\"MAYA_INSTALL_LOCATION\"=\"/nonexistent/maya/\"\n");
    const ChildResult missing = Run({"-x", "-i", Work(), "-o", Res()}, [&] { win32::SetRegistryFile(registry); });
    EXPECT_EQ(missing.status, 1);
    // Setting up the environment does not notice the missing folder, so the run gets as far as
    // starting Maya and prints the same text as the forced failure above.
    EXPECT_EQ(missing.out, maya.out);

    const ChildResult fbx =
        Run({"-x", "-i", Work(), "-o", Res()}, [] { MayaStandIn::FailCall("loadPlugin fbxmaya.mll;"); });
    EXPECT_EQ(fbx.status, 1);
    // Maya itself has started, so its SUCCESS! stays. The plugin's line gets no verdict on
    // standard output, as the reason goes to standard error.
    EXPECT_EQ(fbx.out, CommandLineHead() + "Loading Maya............. SUCCESS!\nLoading FBX.............. "
                                           "Press any key to quit...\n");
    EXPECT_EQ(fbx.err.rfind("Could not load fbx plugin!\n: ", 0), 0u) << fbx.err;
}

// The environment the Maya library is started with.
TEST(MayaEnvironment, ExtendsPathAndSetsTheLocation) {
    const std::string registry = testing::TempDir() + "brimhold-registry.reg";
    {
        std::FILE* f = std::fopen(registry.c_str(), "w");
        std::fputs("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\Maya\\2014\\Setup\\InstallPath]\n"
                   "\"MAYA_INSTALL_LOCATION\"=\"/opt/maya/\"\n",
                   f);
        std::fclose(f);
    }
    // Each return value marks the step that went wrong, and the parent sees it as the exit status:
    // 2 for the longest PATH, 3 for the ordinary setup, 4 for wrong contents.
    const ChildResult run = RunInChild([&] {
        win32::SetRegistryFile(registry);
        ConsoleOutput console;
        // 2033 characters and the 14 added ones make 2047, the longest result that is accepted.
        const std::string longest(2047 - 14, 'p');  // one below the limit with "/opt/maya/bin;"
        setenv("PATH", longest.c_str(), 1);
        // The new entry goes in front, and the host's PATH shows a colon where the length is
        // counted with a semicolon.
        if (!SetUpMayaEnvironment(console) || std::getenv("PATH") != "/opt/maya/bin:" + longest) return 2;
        // Starts again from a short PATH, as the first call has left its long result in the
        // environment.
        setenv("PATH", "/usr/bin:/bin", 1);
        if (!SetUpMayaEnvironment(console)) return 3;
        const char* path = std::getenv("PATH");
        const char* location = std::getenv("MAYA_LOCATION");
        // MAYA_LOCATION keeps the trailing slash of the registry value, and bin is joined to it
        // without a second slash.
        return std::string(path) == "/opt/maya/bin:/usr/bin:/bin" && std::string(location) == "/opt/maya/" ? 0 : 4;
    });
    std::remove(registry.c_str());
    EXPECT_EQ(run.status, 0);
    // A successful setup prints nothing, which the transcripts of the program tests rely on.
    EXPECT_EQ(run.out, "");
}

}  // namespace
