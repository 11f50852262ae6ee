#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tempdir.h"
#include "wholefile.h"

TEST(WholeFile, ReplacesTheTargetOnlyWhenComplete) {
    testsupport::TempDir dir;
    const std::string target = (dir / "out.bin").string();
    ASSERT_TRUE(KUTL::WriteWholeFile(target, "first", 5));
    EXPECT_EQ(testsupport::TempDir::Read(target), "first");
    ASSERT_TRUE(KUTL::WriteWholeFile(target, "", 0));
    EXPECT_EQ(testsupport::TempDir::Read(target), "");
    EXPECT_FALSE(std::filesystem::exists(target + ".partial"));
}

TEST(WholeFile, FailureKeepsTheOldFileAndLeavesNoSibling) {
    testsupport::TempDir dir;
    // A folder in the way of the rename: the write itself succeeds, the move fails.
    const std::filesystem::path blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(KUTL::WriteWholeFile(blocked.string(), "data", 4));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_FALSE(std::filesystem::exists(blocked.string() + ".partial"));
    // A missing folder: nothing can be created.
    EXPECT_FALSE(KUTL::WriteWholeFile((dir / "missing" / "x.bin").string(), "data", 4));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}
