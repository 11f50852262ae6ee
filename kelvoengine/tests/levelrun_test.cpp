/*
 * Checks the command line level runner from its argument parser to its exit code. Parse turns
 * plain words into the argv that ParseArguments expects, and the other tests fill
 * levelrun::Options directly and call Run. Success or failure is judged by the return value (0 or
 * 1), by the text captured on standard output or standard error, and by the files left on disk.
 * One test needs the sample levels in the source tree; the others make what they need.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "tools/levelrun.h"

namespace {

// Goes up from this file through tests and kelvoengine to the folder that holds Resources, so
// moving this source file means changing the number of steps.
const std::filesystem::path kSampleLevels =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Resources" / "Levels";

// Takes the words by value because argv needs writable characters; the pointers stay valid until
// the call returns.
bool Parse(std::vector<std::string> words, levelrun::Options& options, std::string& error) {
    // The program name has to go in before the pointers are taken, since inserting later would
    // move the strings.
    words.insert(words.begin(), "kelvoengine_levelrun");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // Ends the array as main's argv does; the count passed below leaves it out.
    argv.push_back(nullptr);
    return levelrun::ParseArguments(static_cast<int>(words.size()), argv.data(), options, error);
}

TEST(LevelRunTest, Arguments) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        std::string error;  // a part of the message
    };
    // For -n, the word -5 is taken as its value and not as an option, so the error is about the
    // frame count. Asking for help returns false with an empty error, which sets it apart from a
    // mistake.
    const Case cases[] = {
        {{"-d", "L", "-l", "Sandbox"}, true, ""},
        {{"--level-directory", "L", "--load-level", "A", "--frames", "0", "--time-step", "0.5", "--save-as", "B",
          "--output-directory", "O"},
         true, ""},
        {{"-d", "L"}, false, "both a level folder"},
        {{"-l", "A"}, false, "both a level folder"},
        {{"-d", "L", "-l", "A", "-n", "-5"}, false, "frame count '-5'"},
        {{"-d", "L", "-l", "A", "-n", "12x"}, false, "frame count '12x'"},
        {{"-d", "L", "-l", "A", "-t", "nan"}, false, "time step 'nan'"},
        {{"-d", "L", "-l", "A", "-o", "O"}, false, "needs a name to save as"},
        {{"-d", "L", "-l", "A", "-x"}, false, "unknown option '-x'"},
        {{"-d", "L", "-l", "A", "extra"}, false, "unexpected argument 'extra'"},
        {{"-d", "L", "-l"}, false, "needs a value"},
        {{"--help"}, false, ""},
    };
    for (const Case& c : cases) {
        levelrun::Options options;
        std::string error;
        const std::string label = ::testing::PrintToString(c.words);
        EXPECT_EQ(Parse(c.words, options, error), c.ok) << label;
        EXPECT_NE(error.find(c.error), std::string::npos) << label << ": " << error;
        // An empty expected part is found in any text, so the search above proves nothing for
        // these cases and the message is checked separately.
        if (c.error.empty()) {
            EXPECT_TRUE(error.empty()) << label;
        }
    }
    levelrun::Options options;
    std::string error;
    ASSERT_TRUE(Parse({"-d", "L", "-l", "A", "-n", "7", "-t", "0.25", "-s", "B", "-o", "O"}, options, error));
    EXPECT_EQ(options.levelDirectory, "L");
    EXPECT_EQ(options.level, "A");
    EXPECT_EQ(options.frames, 7);
    // 0.25 is exact in binary, so a plain comparison works.
    EXPECT_EQ(options.timeStep, 0.25f);
    EXPECT_EQ(options.saveAs, "B");
    EXPECT_EQ(options.outputDirectory, "O");
}

TEST(LevelRunTest, SampleLevelRunsAndSavesUnchanged) {
    ASSERT_TRUE(std::filesystem::exists(kSampleLevels / "Sandbox" / "Sandbox.xml"));
    testsupport::TempDir out;
    levelrun::Options options;
    options.levelDirectory = kSampleLevels.string();
    options.level = "Sandbox";
    options.frames = 30;
    options.saveAs = "Sandbox";
    // Sends the save to a temporary folder; the level has the same name as the sample and must not
    // replace it.
    options.outputDirectory = out.Str();
    testsupport::CaptureFd stdoutText(1);
    EXPECT_EQ(levelrun::Run(options), 0);
    const std::string printed = stdoutText.Text();
    // The count of 6 belongs to the sample file and must follow when entities are added to it or
    // removed.
    EXPECT_NE(printed.find("Loaded level 'Sandbox': game mode GameMode, 6 entities."), std::string::npos) << printed;
    EXPECT_NE(printed.find("Ran 30 frames"), std::string::npos);
    // The sample is in the form the program writes: it comes back byte for byte.
    const std::string saved = testsupport::TempDir::Read(out / "Sandbox/Sandbox.xml");
    EXPECT_EQ(saved, testsupport::TempDir::Read(kSampleLevels / "Sandbox" / "Sandbox.xml"));
    // The lamp's point light is written with its members.
    EXPECT_NE(saved.find("<bool name=\"timedDisableOnTriggerExit\">false</bool>"), std::string::npos);
}

TEST(LevelRunTest, MissingLevelOrFolderFails) {
    testsupport::TempDir levels;
    // A readable level, so the last case fails because of its folder and not because of the level.
    levels.Write("Other/Other.xml", "<?xml version=\"1.0\" ?>\n<Start></Start>\n");
    levels.Write("Torn/Torn.xml", "<?xml version=\"1.0\" ?>\n<Start><Entity name=\"A\">");
    struct Case {
        std::string folder;
        std::string level;
        std::string message;
    };
    for (const Case& c : {Case{levels.Str(), "Absent", "there is no level 'Absent'"},
                          Case{levels.Str(), "Torn", "the level 'Torn' could not be read"},
                          Case{levels.Str() + "/nope", "Other", "does not exist"}}) {
        levelrun::Options options;
        options.levelDirectory = c.folder;
        options.level = c.level;
        // With a save name set, a run that carried on after the failed load would have something
        // to write.
        options.saveAs = "Copy";
        testsupport::CaptureFd err(2);
        EXPECT_EQ(levelrun::Run(options), 1) << c.level;
        EXPECT_NE(err.Text().find(c.message), std::string::npos) << c.message;
        EXPECT_FALSE(std::filesystem::exists(levels / "Copy"));
    }
}

}  // namespace
