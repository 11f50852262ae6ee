/*
 * Checks that win32::OpenRegularFile opens regular files, also through links, and refuses
 * everything else with a reason and an errno value. IsRegularFile has to agree with it on each
 * path. A pipe without a writer is among the refused, since a plain open for reading would hang on
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "testsupport/tempdir.h"
#include "win32/regularfile.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(RegularFile, OpensRegularFilesAndLinksToThem) {
    TempDir dir;
    dir.Write("Doc.psd", "8BPS");
    fs::create_symlink(dir / "Doc.psd", dir / "link.psd");
    // The file on disk is Doc.psd, so the first name must match in spite of its case, and the
    // backslash must work as a separator.
    for (const char* name : {"doc.psd", "link.psd"}) {
        std::string error;
        std::FILE* file = win32::OpenRegularFile(dir.Str() + "\\" + name, "rb", &error);
        ASSERT_NE(file, nullptr) << name << ": " << error;
        char bytes[4] = {};
        EXPECT_EQ(std::fread(bytes, 1, 4, file), 4u);
        std::fclose(file);
        EXPECT_TRUE(win32::IsRegularFile(dir.Str() + "\\" + name));
    }
}

TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.psd").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.mb");
    fs::create_symlink(dir / "nothing", dir / "dangling.xml");
    // A link to itself never resolves, hence ELOOP, while the dangling link reports ENOENT just
    // like a missing file.
    fs::create_symlink(dir / "loop.xml", dir / "loop.xml");
    struct Case {
        std::string path;
        std::string reason;
        int code;
    };
    const Case cases[] = {
        {dir.Str() + "\\pipe.psd", "not a regular file (a pipe)", EINVAL},
        {dir.Str() + "\\folder.mb", "not a regular file (a folder)", EISDIR},
        {"/dev/null", "not a regular file (a device)", EINVAL},
        {dir.Str() + "\\dangling.xml", "No such file or directory", ENOENT},
        {dir.Str() + "\\loop.xml", "Too many levels of symbolic links", ELOOP},
        {dir.Str() + "\\missing.xml", "No such file or directory", ENOENT},
    };
    for (const Case& c : cases) {
        std::string error;
        // Cleared so that a code left by the previous case cannot pass for this one.
        errno = 0;
        EXPECT_EQ(win32::OpenRegularFile(c.path, "rb", &error), nullptr) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        EXPECT_EQ(errno, c.code) << c.path;
        EXPECT_FALSE(win32::IsRegularFile(c.path)) << c.path;
    }
}
