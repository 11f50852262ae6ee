/*
 * Feeds hand-written command lines and a small JSON list through the helpers that reuse a build's
 * recorded compile commands. Text is parsed into records, a record is found by source path, and
 * its command becomes an argument list that can be rewritten for a module build. Expected values
 * are literal lists, so argument order counts as well as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compilerecords.h"

namespace {

using Strings = std::vector<std::string>;

TEST(CompileRecords, CommandLinesSplitLikeAShellWithoutExpanding) {
    // Quoting is removed but nothing is expanded: an escaped space stays inside its argument, and
    // $HOME comes through as written.
    EXPECT_EQ(KENG::SplitCommandLine(R"(/usr/bin/c++ -DA=\"x\ y\" -I'/a b' "-DB=\"q\" $HOME" -c  /s/u.cpp)"),
              (Strings{"/usr/bin/c++", "-DA=\"x y\"", "-I/a b", "-DB=\"q\" $HOME", "-c", "/s/u.cpp"}));
    EXPECT_EQ(KENG::SplitCommandLine(""), Strings{});
    // A quoted empty string still counts as an argument, so the result has three entries, not two.
    EXPECT_EQ(KENG::SplitCommandLine("a '' b"), (Strings{"a", "", "b"}));
}

TEST(CompileRecords, RecordsAreFoundByTheirNormalPath) {
    // Two layers of escaping are undone in turn: JSON decoding turns \\\" into \", then command
    // splitting turns that into a plain quote.
    const std::string json = R"([
      {"directory": "/b/engine", "command": "/usr/bin/c++ -DP=\\\"/x\\\" -o u.o -c /s/engine/../engine/u.cpp",
       "file": "/s/engine/../engine/u.cpp", "output": "u.o"},
      {"directory": "/b/tests", "arguments": ["g++", "-c", "t.cpp"], "file": "t.cpp"},
      {"directory": "/b", "file": "/s/broken.cpp"}
    ])";
    const std::vector<KENG::CompileRecord> records = KENG::ParseCompileRecords(json);
    ASSERT_EQ(records.size(), 2u);  // the entry without a command is passed over
    const KENG::CompileRecord* unit = KENG::FindCompileRecord(records, "/s/engine/u.cpp");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_directory, "/b/engine");
    EXPECT_EQ(KENG::RecordArguments(*unit),
              (Strings{"/usr/bin/c++", "-DP=\"/x\"", "-o", "u.o", "-c", "/s/engine/../engine/u.cpp"}));
    // A relative file is resolved against its record's directory, so t.cpp in /b/tests is found as
    // /b/tests/t.cpp.
    const KENG::CompileRecord* test = KENG::FindCompileRecord(records, "/b/tests/t.cpp");
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(KENG::RecordArguments(*test), (Strings{"g++", "-c", "t.cpp"}));
    EXPECT_EQ(KENG::FindCompileRecord(records, "/s/engine/other.cpp"), nullptr);
    EXPECT_TRUE(KENG::ParseCompileRecords("[{\"file\": ").empty());
}

TEST(CompileRecords, ModuleCommandKeepsTheFlagsAndLeavesTheBuildTreeAlone) {
    KENG::CompileRecord record;
    record.m_arguments = {"/usr/bin/c++", "-DX=1", "-I/inc", "-g", "-fsanitize=address,undefined",
                          "-fno-sanitize-recover=undefined", "-std=c++20", "-MD", "-MT", "dep/u.o", "-MF",
                          "dep/u.o.d", "-o", "tree/u.o", "-c", "/s/u.cpp"};
    // The dependency flags and the old -o go together with their operands. One operand left
    // behind, such as dep/u.o after -MT, would reach the compiler as an extra input.
    EXPECT_EQ(KENG::ModuleCompileArguments(record, "/usr/bin/g++", "/out/obj/1_u.o"),
              (Strings{"/usr/bin/g++", "-DX=1", "-I/inc", "-g", "-fsanitize=address,undefined",
                       "-fno-sanitize-recover=undefined", "-std=c++20", "-c", "/s/u.cpp", "-fPIC",
                       "-fvisibility=hidden", "-o", "/out/obj/1_u.o"}));
    EXPECT_EQ(KENG::SanitizerOptions(record),
              (Strings{"-fsanitize=address,undefined", "-fno-sanitize-recover=undefined"}));
}

}  // namespace
