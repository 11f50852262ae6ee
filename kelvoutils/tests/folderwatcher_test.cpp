/*
 * Checks what a polling folder watcher reports when files in a temporary folder are added,
 * changed, renamed or removed. The tests build watchers, alter the disk and then drain the pending
 * changes, comparing kind, path, second path and order. Files are given fixed modification times
 * where the outcome depends on them, so no test has to sleep. Expected paths come from Win, which
 * spells them with backslashes below the temporary root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folderwatcher.h"
#include "testsupport/tempdir.h"

namespace fs = std::filesystem;
using KUTL::FileChange;
using KUTL::FolderWatcher;
using KUTL::Path;
using testsupport::TempDir;

namespace {

// Plain copy of a FileChange, comparable and printable, so a failed expectation shows whole lists.
// secondPath holds the old path of a move and is empty for the other kinds tested here.
struct Change {
    int32_t kind;
    std::string path;
    std::string secondPath;
    bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << "{" << c.kind << ", " << c.path << ", " << c.secondPath << "}";
}

// Reads until the watcher has nothing left, so the next call returns only what happened in
// between.
std::vector<Change> Drain(FolderWatcher& watcher) {
    std::vector<Change> out;
    FileChange change;
    while (watcher.GetNextChange(change)) out.push_back({change.m_kind, change.m_path.m_path, change.m_secondPath.m_path});
    return out;
}

void SetTime(const fs::path& file, time_t seconds, long nanoseconds = 0) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class FolderWatcherTest : public ::testing::Test {
protected:
    // Windows-style text of a file below the temp root, as the watcher reports it.
    std::string Win(const std::string& relative) const {
        std::string text = m_dir.Str() + "\\" + relative;
        // Conversion starts behind the root, so the root keeps its forward slashes while
        // "sub/old.txt" becomes "sub\old.txt".
        for (size_t i = m_dir.Str().size(); i < text.size(); ++i)
            if (text[i] == '/') text[i] = '\\';
        return text;
    }
    Path Root() const { return Path(m_dir.Str()); }

    // GoogleTest builds a new fixture for each test, so each one has its own TempDir.
    TempDir m_dir;
};

}  // namespace

TEST_F(FolderWatcherTest, AddedModifiedRemoved) {
    m_dir.Write("present.txt", "x");
    FolderWatcher watcher(Root(), false);
    EXPECT_TRUE(Drain(watcher).empty()) << "files present at creation are not reported";

    fs::path file = m_dir.Write("new.txt", "1");
    SetTime(file, 1000);
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::ADDED, Win("new.txt"), ""}}));

    SetTime(file, 1001);
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::MODIFIED, Win("new.txt"), ""}}));

    SetTime(file, 1000);
    EXPECT_TRUE(Drain(watcher).empty()) << "an earlier time is no modification";

    fs::remove(file);
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::REMOVED, Win("new.txt"), ""}}));
    EXPECT_TRUE(Drain(watcher).empty());
}

TEST_F(FolderWatcherTest, SecondSaveWithinTheSameSecond) {
    fs::path file = m_dir.Write("level.xml", "a");
    SetTime(file, 2000, 100);
    FolderWatcher watcher(Root(), true);
    // Only the nanoseconds differ, 100 against 900000000, so comparing whole seconds would miss
    // this save.
    SetTime(file, 2000, 900000000);
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::MODIFIED, Win("level.xml"), ""}}));
}

TEST_F(FolderWatcherTest, BurstHandedOutNewestFirst) {
    FolderWatcher watcher(Root(), false);
    m_dir.Write("a.txt", "");
    m_dir.Write("b.txt", "");
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::ADDED, Win("b.txt"), ""},
                                                   {FileChange::ADDED, Win("a.txt"), ""}}));
}

TEST_F(FolderWatcherTest, SubtreeFlag) {
    m_dir.Write("sub/old.txt", "");
    FolderWatcher flat(Root(), false);
    FolderWatcher deep(Root(), true);
    EXPECT_EQ(flat.GetFiles().size(), 0u);
    EXPECT_EQ(deep.GetFiles().size(), 1u);

    m_dir.Write("sub/more.txt", "");
    m_dir.Write("new/deeper/file.kmb", "");
    EXPECT_TRUE(Drain(flat).empty());
    // Files of one drain come in reverse path order here: sub/more.txt was written before file.kmb
    // and is still listed first.
    EXPECT_EQ(Drain(deep), (std::vector<Change>{{FileChange::ADDED, Win("sub/more.txt"), ""},
                                                {FileChange::ADDED, Win("new/deeper/file.kmb"), ""}}));

    // A file written into the new folder after the first poll is still seen.
    m_dir.Write("new/deeper/later.kmb", "");
    EXPECT_EQ(Drain(deep), (std::vector<Change>{{FileChange::ADDED, Win("new/deeper/later.kmb"), ""}}));

    fs::remove_all(m_dir / "new");
    EXPECT_EQ(Drain(deep), (std::vector<Change>{{FileChange::REMOVED, Win("new/deeper/later.kmb"), ""},
                                                {FileChange::REMOVED, Win("new/deeper/file.kmb"), ""}}));
}

TEST_F(FolderWatcherTest, RenameIsOneMoveAndOtherRemovalsStay) {
    SetTime(m_dir.Write("old.xml", ""), 3000, 5);
    SetTime(m_dir.Write("gone.xml", ""), 3001);
    SetTime(m_dir.Write("kept.xml", ""), 3002);
    FolderWatcher watcher(Root(), false);

    fs::rename(m_dir / "old.xml", m_dir / "new.xml");
    fs::remove(m_dir / "gone.xml");
    SetTime(m_dir.Write("fresh.xml", ""), 3001, 1);  // close to, but not the time of, the removed file
    // A rename keeps the modification time, 3000 s and 5 ns here, so old.xml and new.xml form one
    // move. fresh.xml is one nanosecond later than gone.xml, so those two must stay a separate
    // removal and addition.
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::REMOVED, Win("gone.xml"), ""},
                                                   {FileChange::MOVED, Win("new.xml"), Win("old.xml")},
                                                   {FileChange::ADDED, Win("fresh.xml"), ""}}));

    const std::vector<Path>& files = watcher.GetFiles();
    std::vector<std::string> texts;
    for (const Path& p : files) texts.push_back(p.m_path);
    EXPECT_EQ(texts, (std::vector<std::string>{Win("fresh.xml"), Win("kept.xml"), Win("new.xml")}));
}

TEST_F(FolderWatcherTest, GetFilesIsOrderedAndClearsTheDirtyFlag) {
    m_dir.Write("b/2.txt", "");
    m_dir.Write("a.txt", "");
    m_dir.Write("B.txt", "");
    FolderWatcher watcher(Root(), true);
    // A new watcher starts dirty; the loop below clears the flag through GetFiles.
    EXPECT_TRUE(watcher.IsDirty());
    std::vector<std::string> texts;
    for (const Path& p : watcher.GetFiles()) {
        texts.push_back(p.m_path);
        EXPECT_EQ(p.m_workingDirectory, "");
    }
    // The order is by character code, so capital B comes before a, and b\2.txt follows a.txt.
    EXPECT_EQ(texts, (std::vector<std::string>{Win("B.txt"), Win("a.txt"), Win("b/2.txt")}));
    EXPECT_FALSE(watcher.IsDirty());

    FileChange change;
    EXPECT_FALSE(watcher.GetNextChange(change));
    EXPECT_FALSE(watcher.IsDirty()) << "no change, no rescan";
    m_dir.Write("c.txt", "");
    EXPECT_TRUE(watcher.GetNextChange(change));
    // A reported change marks the list stale again, and GetFiles then returns the three old files
    // plus c.txt.
    EXPECT_TRUE(watcher.IsDirty());
    EXPECT_EQ(watcher.GetFiles().size(), 4u);
}

TEST_F(FolderWatcherTest, MissingFolderReportsNothingEver) {
    FolderWatcher watcher(Path(m_dir.Str() + "\\missing"), true);
    // This creates the folder only after the watcher was built, and the watcher must stay silent
    // all the same.
    m_dir.Write("missing/file.txt", "");
    EXPECT_TRUE(Drain(watcher).empty());
    EXPECT_TRUE(watcher.GetFiles().empty());
}

TEST_F(FolderWatcherTest, MovesWithItsNotification) {
    std::vector<FolderWatcher> watchers;
    watchers.emplace_back(Root(), false);
    watchers.emplace_back(Path(m_dir.Str() + "\\other"), false);
    watchers.reserve(16);  // relocates the watchers
    FolderWatcher moved = std::move(watchers[0]);
    m_dir.Write("x.txt", "");
    EXPECT_EQ(Drain(moved), (std::vector<Change>{{FileChange::ADDED, Win("x.txt"), ""}}));
    // Assigning back into the moved-from element must leave it working again, with x.txt already
    // known and only y.txt new.
    watchers[0] = std::move(moved);
    m_dir.Write("y.txt", "");
    EXPECT_EQ(Drain(watchers[0]), (std::vector<Change>{{FileChange::ADDED, Win("y.txt"), ""}}));
}

TEST_F(FolderWatcherTest, RootWithAWorkingFolder) {
    fs::create_directories(m_dir / "Levels");
    // The root is spelled in lower case while the disk has "Levels": lookup must ignore case, and
    // reports keep the root's spelling.
    Path root("levels");
    root.m_workingDirectory = m_dir.Str() + "\\";
    FolderWatcher watcher(root, true);
    m_dir.Write("Levels/track.xml", "");
    EXPECT_EQ(Drain(watcher), (std::vector<Change>{{FileChange::ADDED, Win("levels/track.xml"), ""}}));
}
