/*
 * Checks how configuration text becomes a working folder, a resources folder, a count for each and
 * a list of warnings. A table of short texts drives one parameterised test through
 * ParseBrimConfig. Separate tests cover the splitting of long lines and the reading of Windows
 * line ends from a real stream through ReadBrimConfig. Warnings are compared as whole strings, so
 * a change of wording or line numbering in the parser has to be made here too.
 */
#include "brimconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One row of the table: the text to parse and the complete result expected. A folder that the text
// does not set is expected to be empty with a count of 0.
struct ConfigCase {
    const char* name;
    std::string text;
    std::string working;
    std::string resources;
    int workingCount;
    int resourcesCount;
    std::vector<std::string> warnings;
};

// GoogleTest finds this overload by argument type and shows the row's name in a failure instead of
// the bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

std::string W(const char* what, int line) {
    return std::string("  Warning: ") + what + " on line " + std::to_string(line) + "!\n";
}

// Both constants end with a line break, so text appended to them starts on the next line and
// shifts the expected line numbers by one.
const std::string kWork = "\"Working Directory\" : C:\\Work\\Game\n";
const std::string kRes = "\"Resources Directory\" : C:\\Work\\Resources\n";

// The rows go from accepted lines through faulty ones to repeated properties. A faulty line loses
// its own property, while good lines around it still count. The end of the text matters too: a
// last line that stops after the closing quote is skipped silently, but the same line with a break
// gives "Expected ':'".
std::vector<ConfigCase> Cases() {
    // A count rises with each accepted line, so a repeated property gives 2 and the later value
    // stays. The warning about multiple directories also needs both properties to be present:
    // kWork twice on its own gives a count of 2 and no warning. It comes after the line warnings,
    // wherever the repeat stands.
    return {
        {"both", kWork + kRes, "C:\\Work\\Game", "C:\\Work\\Resources", 1, 1, {}},
        {"no spaces around colon", "\"Working Directory\":D:/x\n", "D:/x", "", 1, 0, {}},
        {"leading spaces and wide gaps", "    \"Resources Directory\"    :    a b\n", "", "a b", 0, 1, {}},
        {"trailing spaces dropped, inner kept", "\"Resources Directory\" : C:\\Out   \n", "", "C:\\Out", 0, 1, {}},
        {"one-character parameter", "\"Working Directory\" : .\n", ".", "", 1, 0, {}},
        {"first character may be anything", "\"Working Directory\" : &x\n", "&x", "", 1, 0, {}},
        {"every accepted character",
         "\"Working Directory\" : x!#%()-./:\\^_~@ aZ09\n", "x!#%()-./:\\^_~@ aZ09", "", 1, 0, {}},
        {"last line without a break", "\"Working Directory\" : C:\\W", "C:\\W", "", 1, 0, {}},
        {"empty and blank lines are skipped silently", "\n   \n" + kWork, "C:\\Work\\Game", "", 1, 0, {}},
        {"last line ending after the quote is skipped", kWork + "\"Resources Directory\"  ", "C:\\Work\\Game", "", 1,
         0, {}},
        {"tab before the property", "\t" + kWork, "", "", 0, 0, {W("Invalid characters before property", 1)}},
        {"text before the property", "x \"Working Directory\" : a\n", "", "", 0, 0,
         {W("Invalid characters before property", 1)}},
        {"no closing quote", "\n\"Working Directory : a\n", "", "", 0, 0, {W("Invalid property specified", 2)}},
        {"no colon", "\"Working Directory\" a\n", "", "", 0, 0, {W("Expected ':'", 1)}},
        {"nothing after the quote but the break", "\"Working Directory\"\n", "", "", 0, 0, {W("Expected ':'", 1)}},
        {"no parameter", "\"Working Directory\" :   \n", "", "", 0, 0, {W("No parameter specified", 1)}},
        {"no parameter on the last line", "\"Working Directory\" :", "", "", 0, 0, {W("No parameter specified", 1)}},
        {"tab in parameter", "\"Working Directory\" : a\tb\n", "", "", 0, 0,
         {W("Invalid character detected in parameter", 1)}},
        {"ampersand in parameter", kWork + "\"Resources Directory\" : a&b\n", "C:\\Work\\Game", "", 1, 0,
         {W("Invalid character detected in parameter", 2)}},
        {"quote in parameter", "\"Working Directory\" : a\"b\n", "", "", 0, 0,
         {W("Invalid character detected in parameter", 1)}},
        {"character above ASCII in parameter", "\"Working Directory\" : a\xc3\xa9\n", "", "", 0, 0,
         {W("Invalid character detected in parameter", 1)}},
        {"property names compare with case", "\"working directory\" : a\n", "", "", 0, 0,
         {W("Invalid property", 1)}},
        {"property names compare with length", "\"Working Directory \" : a\n", "", "", 0, 0,
         {W("Invalid property", 1)}},
        {"warnings in order of lines",
         "\"Working\" : a\n" + kWork + "junk\n\"Resources Directory\" : \n", "C:\\Work\\Game", "", 1, 0,
         {W("Invalid property", 1), W("Invalid characters before property", 3), W("No parameter specified", 4)}},
        {"later value wins, multiple warnings after line warnings",
         "\"Working Directory\" : first\n" + kRes + "bad\n\"Working Directory\" : second\n", "second",
         "C:\\Work\\Resources", 2, 1,
         {W("Invalid characters before property", 3), "  Warning: Multiple Working Directories Specified!\n"}},
        {"both multiple warnings, working first", kRes + kRes + kWork + kWork, "C:\\Work\\Game", "C:\\Work\\Resources",
         2, 2,
         {"  Warning: Multiple Working Directories Specified!\n",
          "  Warning: Multiple Resource Directories Specified!\n"}},
        {"multiple warning only when both were given", kWork + kWork, "C:\\Work\\Game", "", 2, 0, {}},
    };
}

// Adds nothing to the base class; it gives the parameterised test its suite name and parameter
// type.
class BrimConfigLines : public testing::TestWithParam<ConfigCase> {};

TEST_P(BrimConfigLines, ParsesAsExpected) {
    const ConfigCase& c = GetParam();
    const BrimConfig config = ParseBrimConfig(c.text);
    EXPECT_EQ(config.m_workingFolder, c.working);
    EXPECT_EQ(config.m_resourcesFolder, c.resources);
    EXPECT_EQ(config.m_workingCount, c.workingCount);
    EXPECT_EQ(config.m_resourcesCount, c.resourcesCount);
    // Comparing the whole vectors checks wording, number and order, and an empty list demands that
    // there is no warning at all.
    EXPECT_EQ(config.m_warnings, c.warnings);
}

// Test names may hold letters, digits and underscores, so "no colon" becomes no_colon. Two rows
// must not become equal by this, since names in a suite have to be unique.
INSTANTIATE_TEST_SUITE_P(Table, BrimConfigLines, testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A line is read in pieces of 255 characters: the rest of a longer line is a
// line of its own, with its own number.
TEST(BrimConfigPieces, LongLinesSplitAt255Characters) {
    const std::string prefix = "\"Working Directory\" : ";
    // The prefix has 22 characters, so 232 letters and the break make exactly 255 and the line
    // stays in one piece.
    const std::string fits = prefix + std::string(254 - prefix.size(), 'a') + "\n";  // 255 with the break
    BrimConfig config = ParseBrimConfig(fits + "\"Resources Directory\" : r\n");
    EXPECT_EQ(config.m_workingFolder, std::string(254 - prefix.size(), 'a'));
    EXPECT_EQ(config.m_resourcesFolder, "r");
    EXPECT_TRUE(config.m_warnings.empty());

    // 255 characters and then the break: the break alone is line 2 (skipped).
    const std::string exact = prefix + std::string(255 - prefix.size(), 'b') + "\n";
    config = ParseBrimConfig(exact + "x\n");
    EXPECT_EQ(config.m_workingFolder, std::string(255 - prefix.size(), 'b'));
    EXPECT_EQ(config.m_warnings, std::vector<std::string>{W("Invalid characters before property", 3)});

    // Longer: the first 255 characters are a property, the rest a faulty line.
    const std::string longer = prefix + std::string(300, 'c') + "\n";
    config = ParseBrimConfig(longer);
    EXPECT_EQ(config.m_workingFolder, std::string(255 - prefix.size(), 'c'));
    EXPECT_EQ(config.m_warnings, std::vector<std::string>{W("Invalid characters before property", 2)});
}

TEST(BrimConfigFile, CarriageReturnBeforeLineFeedIsDropped) {
    std::FILE* file = std::tmpfile();
    // A fatal check, because the calls below cannot work on a null stream.
    ASSERT_NE(file, nullptr);
    const std::string text = "\"Working Directory\" : C:\\W  \r\n\"Resources Directory\" : C:\\R\r\n";
    std::fwrite(text.data(), 1, text.size(), file);
    // Going back to the start is needed for the text to be read, and C requires a repositioning
    // between writing and reading one stream.
    std::rewind(file);
    const BrimConfig config = ReadBrimConfig(file);
    std::fclose(file);
    // The two spaces before the carriage return are gone as well, so it does not shield them from
    // the trimming of trailing spaces.
    EXPECT_EQ(config.m_workingFolder, "C:\\W");
    EXPECT_EQ(config.m_resourcesFolder, "C:\\R");
    EXPECT_TRUE(config.m_warnings.empty());
}

}  // namespace
