/*
 * Feeds argument lists to ParseOptions through a table and compares the result and the options it
 * filled in. Each row gets a fresh ConverterOptions, so values don't carry over between rows.
 */
#include "converteroptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
    std::vector<std::string> args;
    OptionsResult result;
    bool exitOnFinish;
    std::string working;
    std::string resources;
};

// The pointers lead into the strings of args, so the program name is inserted before they are
// taken and args must not change until the call returns. The closing null pointer is not part of
// the count, as with a real main.
OptionsResult Parse(std::vector<std::string> args, ConverterOptions& options) {
    args.insert(args.begin(), "Brimhold");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size()), argv.data(), options);
}

TEST(ConverterOptions, Table) {
    // Short options take their value attached or as the next argument, stray words are skipped,
    // and of two -i options the later one wins.
    const std::vector<OptionsCase> cases = {
        {{}, OptionsResult::Run, false, "", ""},
        {{"-x"}, OptionsResult::Run, true, "", ""},
        {{"-i", "C:\\Work", "-o", "C:\\Res"}, OptionsResult::Run, false, "C:\\Work", "C:\\Res"},
        {{"--input-directory", "in", "--output-directory=out", "--exit-on-finish"}, OptionsResult::Run, true, "in",
         "out"},
        {{"-iA", "-oB"}, OptionsResult::Run, false, "A", "B"},
        {{"stray", "-x", "another"}, OptionsResult::Run, true, "", ""},
        {{"-i", "first", "-i", "second"}, OptionsResult::Run, false, "second", ""},
        {{"-h"}, OptionsResult::Help, false, "", ""},
        {{"--help"}, OptionsResult::Help, false, "", ""},
        {{"-q"}, OptionsResult::Help, false, "", ""},
        {{"--bogus"}, OptionsResult::Help, false, "", ""},
        {{"-i"}, OptionsResult::Help, false, "", ""},
        {{"-x", "--output-directory"}, OptionsResult::Help, true, "", ""},
    };
    for (const OptionsCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        ConverterOptions options;
        EXPECT_EQ(Parse(c.args, options), c.result);
        // For Help just the result is compared, not what was parsed before the bad option.
        if (c.result == OptionsResult::Help) continue;
        EXPECT_EQ(options.m_exitOnFinish, c.exitOnFinish);
        EXPECT_EQ(options.m_workingFolder.m_path, c.working);
        EXPECT_EQ(options.m_resourcesFolder.m_path, c.resources);
        EXPECT_TRUE(options.m_workingFolder.m_workingDirectory.empty());
    }
}

}  // namespace
