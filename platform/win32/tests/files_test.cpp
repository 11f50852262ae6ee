/*
 * Checks path translation and the Windows file calls built on it, using real files in temporary
 * folders. Most paths are passed with backslashes and often in the wrong case, so a call works
 * only if it finds the entry as it is spelled on disk. The copy tests also check what a refused or
 * broken-off copy leaves behind: the old target must keep its content and no new file may appear.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testsupport/tempdir.h"
#include "win32/files.h"
#include "win32/nativepath.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The ASSERT needs a void function and on failure leaves only this helper; the calling test
// carries on.
void SetModifiedTime(const fs::path& file, time_t seconds, long nanoseconds) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Writes a path with backslashes, which the call under test must translate before the file system
// can find it.
std::string Win(const fs::path& p) {
    std::string text = p.string();
    for (char& c : text) if (c == '/') c = '\\';
    return text;
}

}  // namespace

TEST(NativePath, TranslatesSeparatorsAndResolvesCaseOneComponentAtATime) {
    TempDir dir;
    dir.Write("Levels/Track One/Map.XML", "x");
    const std::string root = dir.Str();
    struct Case {
        std::string input;
        std::string expected;
    } cases[] = {
        {root + "\\Levels\\Track One\\Map.XML", root + "/Levels/Track One/Map.XML"},
        {root + "\\levels\\TRACK one\\map.xml", root + "/Levels/Track One/Map.XML"},
        // Components after the first unknown one stay as written.
        {root + "\\LEVELS\\New\\Sub\\file.txt", root + "/Levels/New/Sub/file.txt"},
        {root + "/levels/track one/", root + "/Levels/Track One/"},
        {"relative\\..\\name", "relative/../name"},
        {"", ""},
    };
    // The dot-dot case shows that components are translated but not folded away, so that path
    // keeps its shape.
    for (const Case& c : cases) EXPECT_EQ(win32::ToNativePath(c.input), c.expected) << c.input;
}

TEST(NativePath, RelativeToWorkingFolder) {
    TempDir dir;
    dir.Write("Resources/Models/ship.kmb", "x");
    // Relative input must come back relative, with an existing "." prefix kept, rather than be
    // made absolute.
    testsupport::ScopedWorkingDir cwd(dir.Root());
    EXPECT_EQ(win32::ToNativePath("resources\\MODELS\\Ship.kmb"), "Resources/Models/ship.kmb");
    EXPECT_EQ(win32::ToNativePath(".\\resources\\models"), "./Resources/Models");
}

TEST(Stat, ReportsModeSizeAndTimeWithSubSecondPart) {
    TempDir dir;
    fs::path file = dir.Write("a.bin", "12345");
    // The quarter of a second checks that the sub-second part is reported in its own field and not
    // dropped.
    SetModifiedTime(file, 1700000000, 250000000);
    struct _stat64i32 status;
    ASSERT_EQ(_stat64i32(Win(dir / "A.BIN").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & _S_IFMT, static_cast<uint32_t>(_S_IFREG));
    EXPECT_EQ(status.st_size, 5u);
    EXPECT_EQ(status.st_mtime_sec, 1700000000);
    EXPECT_EQ(status.st_mtime_nsec, 250000000);

    ASSERT_EQ(_stat64i32(Win(dir.Root()).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & _S_IFMT, static_cast<uint32_t>(_S_IFDIR));
    EXPECT_EQ(_stat64i32(Win(dir / "missing").c_str(), &status), -1);
    EXPECT_EQ(_stat64i32(nullptr, &status), -1);
}

TEST(Stat, SizeBeyondThirtyTwoBitsIsClamped) {
    TempDir dir;
    fs::path file = dir.Write("big", "");
    // This is 4 GiB plus 16 bytes. Cut to 32 bits it would read as 16, so the largest 32-bit value
    // is expected instead.
    fs::resize_file(file, 0x100000010ULL);  // sparse
    struct _stat64i32 status;
    ASSERT_EQ(_stat64i32(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0xFFFFFFFFu);
}

TEST(MakeFolder, MakesOneLevelOnly) {
    TempDir dir;
    EXPECT_EQ(_mkdir(Win(dir / "one").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(dir / "one"));
    // A plain mkdir on a case-sensitive file system would make a second folder here; the name has
    // to resolve to the existing one first.
    EXPECT_EQ(_mkdir(Win(dir / "ONE").c_str()), -1) << "exists, case aside";
    EXPECT_EQ(_mkdir(Win(dir / "a/b").c_str()), -1) << "parent missing";
    EXPECT_FALSE(fs::exists(dir / "a"));
    // One resolves to the folder one, so Two is made inside it.
    EXPECT_EQ(_mkdir(Win(dir / "One/Two").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(dir / "one/Two"));
}

TEST(CopyFile, OverwritesAndKeepsModificationTime) {
    TempDir dir;
    fs::path source = dir.Write("src.txt", "new content");
    SetModifiedTime(source, 1600000000, 123456789);
    // Longer than the source, so a copy that did not replace the whole content would leave a tail
    // behind.
    dir.Write("dst.txt", "old content that is longer");
    ASSERT_TRUE(CopyFileA(Win(source).c_str(), Win(dir / "DST.txt").c_str(), FALSE));
    EXPECT_EQ(TempDir::Read(dir / "dst.txt"), "new content");
    // The copy has to land in the existing dst.txt; a second file differing only in case would be
    // wrong.
    EXPECT_FALSE(fs::exists(dir / "DST.txt"));
    struct stat status;
    ASSERT_EQ(stat((dir / "dst.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(status.st_mtim.tv_nsec, 123456789);
}

TEST(CopyFile, Refusals) {
    TempDir dir;
    fs::path source = dir.Write("src.txt", "data");
    dir.Write("dst.txt", "keep");
    // TRUE asks the copy to fail when the target exists, and the target must stay untouched.
    EXPECT_FALSE(CopyFileA(Win(source).c_str(), Win(dir / "dst.txt").c_str(), TRUE));
    EXPECT_EQ(TempDir::Read(dir / "dst.txt"), "keep");
    EXPECT_FALSE(CopyFileA(Win(dir / "missing").c_str(), Win(dir / "x").c_str(), FALSE));
    EXPECT_FALSE(fs::exists(dir / "x"));
    // SRC.TXT resolves to the source. Emptying the target before reading would destroy the data,
    // so the content is checked afterwards.
    EXPECT_FALSE(CopyFileA(Win(source).c_str(), Win(dir / "SRC.TXT").c_str(), FALSE)) << "onto itself";
    EXPECT_EQ(TempDir::Read(source), "data");
    EXPECT_FALSE(CopyFileA(Win(dir.Root()).c_str(), Win(dir / "y").c_str(), FALSE)) << "a folder";
    EXPECT_FALSE(CopyFileA(Win(source).c_str(), Win(dir / "no/such/folder").c_str(), FALSE));
}

TEST(CopyFile, APipeAsTheSourceIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    const fs::path pipe = dir / "level.xml";
    // Opening a pipe for reading normally blocks until a writer comes, so a copy that did so would
    // hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(CopyFileA(Win(pipe).c_str(), Win(dir / "copy.xml").c_str(), FALSE));
    EXPECT_FALSE(fs::exists(dir / "copy.xml"));
}

TEST(CopyFile, ACopyCutShortLeavesTheOldTargetAndNoPartialFile) {
    TempDir dir;
    // The source is 200 KiB against a limit of 64 KiB in the child, so the copy can start but not
    // finish.
    const fs::path source = dir.Write("big.xml", std::string(200 * 1024, 'x'));
    const fs::path target = dir.Write("copy.xml", "old");
    // A file-size limit below the source makes a write fail part-way, as a
    // full disk does; the child process keeps the limit to itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default going over the limit kills the process with this signal. Ignored, it turns
        // into a failed write, which the copy can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, and the exit
        // code carries the result: 1 for a refused copy.
        _exit(CopyFileA(Win(source).c_str(), Win(target).c_str(), FALSE) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the cut-short copy reports failure";
    EXPECT_EQ(TempDir::Read(target), "old");
    EXPECT_FALSE(fs::exists(target.string() + ".partial"));
    // Without the limit the same copy completes.
    ASSERT_TRUE(CopyFileA(Win(source).c_str(), Win(target).c_str(), FALSE));
    EXPECT_EQ(fs::file_size(target), 200u * 1024);
    EXPECT_FALSE(fs::exists(target.string() + ".partial"));
}

TEST(DeleteFile, DeletesFilesNotFolders) {
    TempDir dir;
    dir.Write("Sub/file.txt", "x");
    EXPECT_TRUE(DeleteFileA(Win(dir / "sub/FILE.txt").c_str()));
    EXPECT_FALSE(fs::exists(dir / "Sub/file.txt"));
    EXPECT_FALSE(DeleteFileA(Win(dir / "Sub/file.txt").c_str()));
    // A folder is refused even though it is empty by now.
    EXPECT_FALSE(DeleteFileA(Win(dir / "Sub").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "Sub"));
}
