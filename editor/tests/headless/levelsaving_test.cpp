/*
 * Checks how a level is named, saved and copied into a dated history. The first tests call the
 * naming functions alone. The fixture then runs a headless engine against a temporary folder,
 * where a save writes the level file, posts its result to the pop-up and copies the file to the
 * history under the documents folder. The copy comes second and cannot undo the save: if it fails,
 * a warning follows the success message and the result is still true.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "enginetest/headlessengine.h"
#include "testsupport/capture.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempdir.h"

#include "levelsaving.h"
#include "popupstate.h"

#include "engine/game.h"

namespace {

// std::tm counts years from 1900 and months from 0, so 2013 and 3 are stored as 113 and 2. Callers
// write dates as they are read.
std::tm Time(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(LevelSaving, HistoryFileNamesAreUnpaddedAndBoundedByTheFileNameLimit) {
    struct Case {
        std::string level;
        std::tm when;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Canyon", Time(2013, 3, 4, 9, 5, 7), "Canyon--2013-3-4--9-5-7.xml"},
        {"Valhalla", Time(2026, 12, 31, 23, 59, 59), "Valhalla--2026-12-31--23-59-59.xml"},
        {"A", Time(2001, 1, 1, 0, 0, 0), "A--2001-1-1--0-0-0.xml"},
        {"Ten", Time(2010, 10, 10, 10, 10, 10), "Ten--2010-10-10--10-10-10.xml"},
    };
    // value_or turns a refused name into a plain mismatch in the report instead of reading an
    // empty optional.
    for (const Case& c : cases) EXPECT_EQ(KEDT::HistoryFileName(c.level, c.when).value_or("<none>"), c.expected);

    // "--2013-3-4--9-5-7.xml" is 21 characters: 234 of name make 255.
    EXPECT_EQ(KEDT::HistoryFileName(std::string(234, 'n'), Time(2013, 3, 4, 9, 5, 7))->size(), 255u);
    // One character more makes 235 + 21 = 256. The name is refused as a whole rather than
    // shortened.
    EXPECT_FALSE(KEDT::HistoryFileName(std::string(235, 'n'), Time(2013, 3, 4, 9, 5, 7)));
    EXPECT_FALSE(KEDT::HistoryFileName(std::string(400, 'n'), Time(2013, 3, 4, 9, 5, 7)));
}

TEST(LevelSaving, HistoryDestinationUnderTheDocumentsFolderOrRelative) {
    // The trailing slash of the documents folder is replaced by the joining backslash, not kept
    // beside it. With an empty folder the result has no leading separator and stays relative.
    EXPECT_EQ(KEDT::HistoryDestination(KUTL::Path("/home/d/Documents/"), "Canyon", "Canyon--2013-3-4--9-5-7.xml").m_path,
              "/home/d/Documents\\Norwick\\Vey\\Level_History\\Canyon\\Canyon--2013-3-4--9-5-7.xml");
    EXPECT_EQ(KEDT::HistoryDestination(KUTL::Path(), "Canyon", "c.xml").m_path,
              "Norwick\\Vey\\Level_History\\Canyon\\c.xml");
}

TEST(LevelSaving, TypedNamesThatWouldEscapeOrReplaceTheStartLevelAreRefused) {
    // Refused are the empty name, the start level's name in any letter case, the two dot folders,
    // both separators, the drive colon and control characters, including 0x7f.
    for (const char* name : {"", "Empty", "EMPTY", "empty", ".", "..", "a\\b", "a/b", "..\\x", "C:x", "tab\there",
                             "new\nline", "del\x7f"})
        EXPECT_FALSE(KEDT::IsAcceptableLevelName(name)) << name;
    // The near misses: the start level's name counts only as a whole, three dots name no special
    // folder, and UTF-8 bytes from 0x80 up must not be taken for control characters where char is
    // signed.
    for (const char* name : {"Canyon", "Empty2", "My Level", "level.v2", "...", "Ünïcode"})
        EXPECT_TRUE(KEDT::IsAcceptableLevelName(name)) << name;
}

TEST(LevelSaving, ARefusedNameIsAskedAgainAndCancelGivesNothing) {
    std::vector<std::optional<std::string>> answers = {"Empty", "a/b", "Canyon"};
    int refused = 0;
    std::size_t asked = 0;
    // Captures by reference, so the second half can replace the answers and reset the index
    // without a new lambda.
    auto ask = [&]() { return answers[asked++]; };
    EXPECT_EQ(KEDT::AskLevelName(ask, [&] { ++refused; }), std::optional<std::string>("Canyon"));
    EXPECT_EQ(refused, 2);

    answers = {"..", std::nullopt};
    asked = 0;
    refused = 0;
    EXPECT_FALSE(KEDT::AskLevelName(ask, [&] { ++refused; }));
    EXPECT_EQ(refused, 1);
    // A cancel ends the asking at once; a third call would read past the end of the answers.
    EXPECT_EQ(asked, 2u);
}

// The pop-up's posts, without a window.
struct NoView : KEDT::PopUpView {
    void ShowCounter(const std::string&) override {}
    void ShowMessage(const std::string&, const std::string&) override {}
    void ShowIcon(int) override {}
    void Place(const KEDT::ScreenRect&) override {}
};

// Opened as binary so that copies are compared byte for byte. A file that cannot be opened reads
// as an empty string, so the tests check that the written level has content before comparing the
// copy with it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A game with one (empty) level loaded, writing into a level folder of its
// own, with HOME in a temporary folder.
class SaveLevelTest : public ::testing::Test {
protected:
    // HOME points into the temporary folder and XDG_DOCUMENTS_DIR is given no value, so the
    // documents folder resolves to Documents under m_temp and not to the user's own.
    SaveLevelTest() : m_home("HOME", m_temp.Str().c_str()), m_xdg("XDG_DOCUMENTS_DIR", nullptr) {
        // The folder must exist before the game starts, since the game falls back to its default
        // level folder when the given one is missing.
        std::filesystem::create_directories(m_temp / "Levels");
    }
    void Start(const std::string& levelDirectory) {
        enginetest::HeadlessOptions options;
        // The launch option is set in the hook that runs before the game is made; set later, it
        // would come after the game has chosen its folder.
        options.beforeGame = [levelDirectory](KENG::Engine& engine) {
            engine.m_launchOptions.levelDirectory = KUTL::Path(levelDirectory);
        };
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        // One entry stands for the single loaded level. A second one makes it a level group, which
        // a save refuses.
        m_engine->Get()->GetGame()->m_levelData.emplace_back();
    }
    // The time is passed in rather than read from the clock, so the tests know the exact history
    // file name.
    bool Save(const std::string& level, const std::tm& when) {
        return KEDT::SaveLevelWithHistory(*m_engine->Get()->GetGame(), level, when, KUTL::Path::GetDocumentsFolder(),
                                          m_popUp);
    }
    // An empty file name gives the level's history folder itself, which the copy count below walks
    // through.
    std::filesystem::path History(const std::string& level, const std::string& file) const {
        return m_temp / "Documents/Norwick/Vey/Level_History" / level / file;
    }
    std::vector<std::pair<int, std::string>> Posts() const {
        std::vector<std::pair<int, std::string>> posts;
        for (const KEDT::PopUpMessage& message : m_popUp.GetMessages()) posts.emplace_back(message.kind, message.title);
        return posts;
    }

    // The order of the members matters: m_home takes its value from m_temp, and m_popUp takes
    // m_view. Destruction runs backwards, so the engine is gone before HOME is restored and the
    // temporary folder goes last.
    testsupport::TempDir m_temp;
    testsupport::ScopedEnv m_home;
    testsupport::ScopedEnv m_xdg;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    NoView m_view;
    KEDT::PopUpState m_popUp{m_view};
};

TEST_F(SaveLevelTest, WritesTheLevelAndAByteEqualDatedCopyFromTheGamesLevelFolder) {
    Start((m_temp / "Levels").string());
    EXPECT_EQ(KEDT::SavedLevelFile(*m_engine->Get()->GetGame(), "Canyon").m_path,
              (m_temp / "Levels").string() + "\\Canyon\\Canyon.xml");
    ASSERT_TRUE(Save("Canyon", Time(2013, 3, 4, 9, 5, 7)));
    const std::string written = ReadFile(m_temp / "Levels/Canyon/Canyon.xml");
    ASSERT_NE(written.find("LevelData"), std::string::npos);
    EXPECT_EQ(ReadFile(History("Canyon", "Canyon--2013-3-4--9-5-7.xml")), written);
    EXPECT_EQ(Posts(), (std::vector<std::pair<int, std::string>>{{KEDT::PopUpMessage::kSaved, "Saved"}}));
    EXPECT_EQ(m_popUp.GetMessages().back().text, "The current level 'Canyon' saved successfully!");

    // A minute later: a second copy; within the same second: overwritten.
    ASSERT_TRUE(Save("Canyon", Time(2013, 3, 4, 9, 6, 7)));
    ASSERT_TRUE(Save("Canyon", Time(2013, 3, 4, 9, 6, 7)));
    std::size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(History("Canyon", ""))) copies += entry.is_regular_file();
    // Three saves, two files: the names carry whole seconds, so the third save has the second
    // one's name and replaces it.
    EXPECT_EQ(copies, 2u);
}

TEST_F(SaveLevelTest, ARefusedSavePostsAnErrorAndNoSavedAndCopiesNothing) {
    Start((m_temp / "Levels").string());
    m_engine->Get()->GetGame()->m_levelData.emplace_back();  // a level group cannot be saved
    // Takes standard error for the length of the test, so what the refused save prints does not
    // land in the test output.
    testsupport::CaptureFd err(2);
    EXPECT_FALSE(Save("Canyon", Time(2013, 3, 4, 9, 5, 7)));
    EXPECT_EQ(Posts(), (std::vector<std::pair<int, std::string>>{{KEDT::PopUpMessage::kError, "Save Failed"}}));
    EXPECT_EQ(m_popUp.GetMessages().back().text, "The level 'Canyon' could not be saved!");
    // Not even the history folder is made, because the copy is not begun after a failed save.
    EXPECT_FALSE(std::filesystem::exists(m_temp / "Documents"));
}

TEST_F(SaveLevelTest, AnOverLongNameSkipsTheCopyWithAWarningAndTheSaveCounts) {
    Start((m_temp / "Levels").string());
    // With .xml the level file has 244 characters, within the limit of 255; the history name has
    // 240 + 21 = 261.
    const std::string level(240, 'L');  // its file name fits, its history name does not
    ASSERT_TRUE(Save(level, Time(2013, 3, 4, 9, 5, 7)));
    EXPECT_TRUE(std::filesystem::exists(m_temp / "Levels" / level / (level + ".xml")));
    EXPECT_EQ(Posts(), (std::vector<std::pair<int, std::string>>{{KEDT::PopUpMessage::kSaved, "Saved"},
                                                                {KEDT::PopUpMessage::kWarning, "History Copy Failed"}}));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "Documents"));
}

TEST_F(SaveLevelTest, ACopyThatCannotBeWrittenWarnsAndTheSaveCounts) {
    Start((m_temp / "Levels").string());
    // A regular file in the folder's place stops the folders below it from being created, for any
    // user. The temporary stream closes at the end of the statement, so the file is there before
    // the save.
    std::ofstream(m_temp / "Documents") << "a file where the folder should be";
    ASSERT_TRUE(Save("Canyon", Time(2013, 3, 4, 9, 5, 7)));
    EXPECT_EQ(Posts().back(), (std::pair<int, std::string>{KEDT::PopUpMessage::kWarning, "History Copy Failed"}));
}

TEST_F(SaveLevelTest, WithoutALevelFolderOfItsOwnTheGameWritesIntoTheDefaultOneAndIsCopiedFromThere) {
    // A level folder that does not exist: the game keeps its default one,
    // relative to the working folder, and the copy follows it.
    const std::filesystem::path work = m_temp / "Game/Bin";
    std::filesystem::create_directories(m_temp / "Resources/Levels");
    std::filesystem::create_directories(work);
    const std::filesystem::path before = std::filesystem::current_path();
    // The default folder is found from the working folder: two levels up from Game/Bin and then
    // Resources/Levels.
    std::filesystem::current_path(work);
    Start((m_temp / "Missing").string());
    const bool saved = Save("Canyon", Time(2013, 3, 4, 9, 5, 7));
    // The working folder belongs to the whole process, so it is restored before the assertion,
    // which may leave the test early and would strand later tests in a deleted folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(saved);
    const std::string written = ReadFile(m_temp / "Resources/Levels/Canyon/Canyon.xml");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(ReadFile(History("Canyon", "Canyon--2013-3-4--9-5-7.xml")), written);
}

}  // namespace
