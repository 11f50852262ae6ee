/*
 * Checks whole-file writing and reading against real files in a temporary folder. A write must
 * replace the target completely or leave it alone, and no ".partial" sibling may remain either
 * way. A read must respect a byte limit and accept only regular files, reporting a refusal through
 * its result, errno or an error text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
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

TEST(WholeFile, ReadRefusesLargeFilesBeforeReadingAndWhatIsNotARegularFile) {
    testsupport::TempDir dir;
    dir.Write("doc.bin", "0123456789");
    std::string bytes = "stale";
    std::string error;
    ASSERT_TRUE(KUTL::ReadWholeFile(dir.Str() + "\\doc.bin", bytes, 10, &error)) << error;
    EXPECT_EQ(bytes, "0123456789");
    // Ten bytes against a limit of nine; the read above shows that a limit equal to the size
    // passes. The string still holds that earlier read, so finding it empty shows that a refusal
    // clears the output.
    EXPECT_FALSE(KUTL::ReadWholeFile(dir.Str() + "\\doc.bin", bytes, 9, &error));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(error, "the file is larger than 9 bytes (10)");
    EXPECT_TRUE(bytes.empty());
    // Opening a FIFO for reading normally blocks until a writer appears, so the read has to notice
    // the kind of file without waiting on it.
    ASSERT_EQ(mkfifo((dir / "pipe.bin").c_str(), 0600), 0);
    EXPECT_FALSE(KUTL::ReadWholeFile(dir.Str() + "\\pipe.bin", bytes, 10, &error));
    EXPECT_EQ(error, "not a regular file (a pipe)");
}
