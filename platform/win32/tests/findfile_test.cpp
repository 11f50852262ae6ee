/*
 * Checks listing a folder by pattern through the find calls, from the first entry to closing the
 * handle. List runs a whole search and returns name, kind and size of each entry, so a test can
 * compare it with an expected sequence, order included. The other tests look at the handle and the
 * raw attributes directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/tempdir.h"
#include "win32/findfile.h"

using testsupport::TempDir;

namespace {

struct Listed {
    std::string name;
    bool directory;
    uint32_t size;
    bool operator==(const Listed&) const = default;
};

// FindFirstFileA already fills in the first entry, hence the do loop; asking for the next one
// first would lose it. An invalid handle gives an empty list and must not be closed.
std::vector<Listed> List(const std::string& pattern) {
    std::vector<Listed> out;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
        out.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, data.nFileSizeLow});
    } while (FindNextFileA(find, &data));
    EXPECT_TRUE(FindClose(find));
    return out;
}

}  // namespace

TEST(FindFile, ListsEverythingInNameOrderWithDotEntries) {
    TempDir dir;
    dir.Write("b.txt", "12");
    dir.Write("A.kmb", "1");
    dir.Write("c/inner.txt", "");
    // The file inside c is missing here because a listing does not go into subfolders.
    const std::vector<Listed> expected = {
        {".", true, 0}, {"..", true, 0}, {"A.kmb", false, 1}, {"b.txt", false, 2}, {"c", true, 0}};
    EXPECT_EQ(List(dir.Str() + "\\*"), expected);
}

TEST(FindFile, PatternsIgnoreCase) {
    TempDir dir;
    dir.Write("Models/ship.KMB", "");
    dir.Write("Models/ship.png", "");
    dir.Write("Models/.hidden.kmb", "");
    // The name with a leading dot is listed too, unlike in shell patterns, while "." and ".." do
    // not match.
    const std::vector<Listed> expected = {{".hidden.kmb", false, 0}, {"ship.KMB", false, 0}};
    EXPECT_EQ(List(dir.Str() + "\\models\\*.kmb"), expected);
    // The three files and the two dot entries make 5.
    EXPECT_EQ(List(dir.Str() + "\\models\\*.*").size(), 5u);
}

TEST(FindFile, NothingToListGivesAnInvalidHandle) {
    TempDir dir;
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA((dir.Str() + "\\missing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    // The folder exists, but not even its dot entries match, which gives the same result as a
    // missing folder.
    EXPECT_EQ(FindFirstFileA((dir.Str() + "\\*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FindFile, SymbolicLinksAreMarked) {
    TempDir dir;
    dir.Write("real/file.txt", "");
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    WIN32_FIND_DATAA data;
    // "l*" matches the link but not the folder real, so the first entry found is the link.
    HANDLE find = FindFirstFileA((dir.Str() + "\\l*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "link");
    // The entry counts as a folder because of its target and as a reparse point because it is a
    // link; code walking folders can use the second bit to avoid loops.
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    FindClose(find);
}
