/*
 * Checks Path, which holds a path text and a separate working folder, first as pure text and then
 * against a real temporary directory. The text tests pin how separators, case, extensions and
 * joins are handled, mostly in tables of input and result. The file tests show that disk calls use
 * the working folder followed by the path and find names whatever their case.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "path.h"
#include "testsupport/tempdir.h"

namespace fs = std::filesystem;
using KUTL::Path;
using testsupport::TempDir;

namespace {

// The constructor takes only the path text, so the working folder is set afterwards.
Path WithWorkingDirectory(const std::string& working, const std::string& path) {
    Path p(path);
    p.m_workingDirectory = working;
    return p;
}

}  // namespace

// Case and the kind of separator are ignored, and each pair is compared in both directions to show
// that the order of operands doesn't matter.
TEST(PathText, Equality) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Levels\\Foo.XML", "levels/foo.xml", true},
        {"a\\b", "a/b", true},
        {"a\\b", "a\\c", false},
        {"a\\b", "a\\bc", false},
        {"a\\b", "a_b", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.a) == Path(c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(Path(c.b) == Path(c.a), c.equal) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(WithWorkingDirectory("C:\\Work\\", "x") == WithWorkingDirectory("c:/work/", "X"));
    // Both sides would give the same full text, w\x, and are still unequal because the two parts
    // are not joined for the comparison.
    EXPECT_FALSE(WithWorkingDirectory("w\\", "x") == Path("w\\x")) << "working folders compare on their own";
}

// Assigning an equal path keeps the spelling already held: "a/b" stays when "A\B" is assigned. A
// difference in the working folder alone is enough for the assignment to take effect.
TEST(PathText, AssignmentKeepsAnEqualText) {
    Path held("a/b");
    held = Path("A\\B");
    EXPECT_EQ(held.m_path, "a/b");
    held = Path("a\\c");
    EXPECT_EQ(held.m_path, "a\\c");
    Path other = WithWorkingDirectory("w\\", "a\\c");
    held = other;
    EXPECT_EQ(held.m_workingDirectory, "w\\");
    held = held;
    EXPECT_EQ(held.m_path, "a\\c");
}

// The extension is what follows the last dot of the last component, with either separator ending
// the search, so the dot in "a.b\c" doesn't count. "name." has an extension that is empty, which
// is why HasExtension and GetExtension are checked separately.
TEST(PathText, Extensions) {
    struct Case {
        const char* path;
        bool has;
        const char* extension;
    } cases[] = {
        {"model.kmb", true, "kmb"},
        {"a.b\\c", false, ""},
        {"a.b/c", false, ""},
        {"name.", true, ""},
        {"dir\\archive.tar.gz", true, "gz"},
        {"noext", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).HasExtension(), c.has) << c.path;
        EXPECT_EQ(Path(c.path).GetExtension(), c.extension) << c.path;
    }

    // An empty new extension removes the dot as well. A dot in a folder name is left alone:
    // "a.d\b" with "x" becomes "a.d\b.x".
    struct Change {
        const char* path;
        const char* extension;
        const char* result;
    } changes[] = {
        {"a\\b.png", "atx", "a\\b.atx"},
        {"a\\b", "png", "a\\b.png"},
        {"a\\b.png", "", "a\\b"},
        {"a.d\\b", "x", "a.d\\b.x"},
    };
    for (const Change& c : changes) {
        Path p(c.path);
        EXPECT_EQ(&p.ChangeExtension(c.extension), &p);
        EXPECT_EQ(p.m_path, c.result) << c.path << " -> " << c.extension;
    }
}

// GetFileName splits only at a backslash, while GetParent accepts both separators. A trailing
// separator gives an empty file name, and the parent of "a\b\" is "a". The parent of "a\" is also
// "a", not empty, so code that climbs until the text is empty should mind that case.
TEST(PathText, FileNameAndParent) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* parent;
    } cases[] = {
        {"a\\b\\c.txt", "c.txt", "a\\b"},
        {"a/b/c.txt", "a/b/c.txt", "a/b"},  // only '\' separates a file name
        {"bunny.obj", "bunny.obj", ""},
        {"a\\b\\", "", "a"},
        {"a\\b\\\\", "", "a"},
        {"a\\", "", "a"},
        {"a\\\\b", "b", "a"},
        {"\\a", "a", ""},
        {"..\\..\\Resources\\", "", "..\\.."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).GetFileName().m_path, c.fileName) << c.path;
        EXPECT_EQ(Path(c.path).GetParent().m_path, c.parent) << c.path;
    }
    // The parent is made from the path text alone and loses the working folder.
    EXPECT_EQ(WithWorkingDirectory("w\\", "a\\b").GetParent().m_workingDirectory, "");
}

// Separators at the end of the base are replaced by a single backslash, so "..\Res/\" and "x" give
// "..\Res\x". An empty child still leaves that backslash, and an empty base adds none.
TEST(PathText, Joining) {
    struct Case {
        const char* base;
        const char* child;
        const char* joined;
    } cases[] = {
        {"..\\Res", "Models\\m.kmb", "..\\Res\\Models\\m.kmb"},
        {"..\\Res\\", "x", "..\\Res\\x"},
        {"..\\Res/\\", "x", "..\\Res\\x"},
        {"", "child\\", "child\\"},
        {"a", "", "a\\"},
    };
    for (const Case& c : cases) EXPECT_EQ((Path(c.base) + Path(c.child)).m_path, c.joined) << c.base << " + " << c.child;

    Path child = WithWorkingDirectory("w\\", "c");
    EXPECT_EQ((Path() + child).m_workingDirectory, "w\\") << "an empty path gives the child whole";
    // Once the base has text, the joined path carries no working folder, even if both sides had
    // the same one.
    EXPECT_EQ((WithWorkingDirectory("w\\", "a") + child).m_workingDirectory, "");

    Path p("..\\..\\Resources\\");
    p += Path("Models\\ship.kmb");
    EXPECT_EQ(p.m_path, "..\\..\\Resources\\Models\\ship.kmb");
}

// Separators match each other here, but case must be equal, unlike in the equality test.
// Separators left in front are dropped too: removing "../Res" first leaves "\Models\m.kmb" and
// then "Models\m.kmb". A failed match changes nothing, and an empty path reports false even for an
// empty prefix.
TEST(PathText, RemovePrefix) {
    struct Case {
        const char* path;
        const char* prefix;
        bool removed;
        const char* rest;
    } cases[] = {
        {"..\\Res\\Models\\m.kmb", "..\\Res\\", true, "Models\\m.kmb"},
        {"..\\Res\\Models\\m.kmb", "../Res", true, "Models\\m.kmb"},
        {"..\\Res\\Models\\m.kmb", "..\\res", false, "..\\Res\\Models\\m.kmb"},
        {"..\\Res", "..\\Res\\", false, "..\\Res"},
        {"\\\\x", "", true, "x"},
        {"", "", false, ""},
        {"a", "abc", false, "a"},
    };
    for (const Case& c : cases) {
        Path p(c.path);
        EXPECT_EQ(p.RemovePrefix(Path(c.prefix)), c.removed) << c.path << " - " << c.prefix;
        EXPECT_EQ(p.m_path, c.rest) << c.path << " - " << c.prefix;
    }
}

// Trimming changes the object itself, so each check works on a fresh copy. Mixed separators go
// from one end only, and those inside the text stay.
TEST(PathText, TrimSeparators) {
    Path p("\\/a\\b/\\");
    EXPECT_EQ(Path(p).TrimLeadingSeparators().m_path, "a\\b/\\");
    EXPECT_EQ(Path(p).TrimTrailingSeparators().m_path, "\\/a\\b");
    EXPECT_EQ(Path("\\/").TrimTrailingSeparators().m_path, "");
}

TEST(PathFiles, StatusOnTheFullText) {
    TempDir dir;
    fs::path file = dir.Write("Data/Track.xml", "123456");
    // The two entries are access and modification time. The fraction of 0.9 seconds shows that
    // GetModifiedTime drops fractions and does not round up.
    timespec times[2] = {{1700000000, 900000000}, {1700000000, 900000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    Path p = WithWorkingDirectory(dir.Str() + "\\", "data\\TRACK.XML");
    EXPECT_TRUE(p.Exists());
    EXPECT_EQ(p.GetSize(), 6u);
    EXPECT_EQ(p.GetModifiedTime(), 1700000000);
    EXPECT_TRUE(WithWorkingDirectory(dir.Str() + "\\", "Data").Exists());

    // Size and time report 0 for a missing file, so a caller that must tell it from an empty file
    // has to ask Exists.
    Path missing = WithWorkingDirectory(dir.Str() + "\\", "data\\none.xml");
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.GetModifiedTime(), 0);
    EXPECT_FALSE(Path("data\\TRACK.XML").Exists()) << "without the working folder";
}

// The result is true only if a directory was made; an existing one gives false, also when its name
// differs just in case. Callers can't read false as a failure without checking Exists.
TEST(PathFiles, CreateDirectoryMakesMissingParentsFirst) {
    TempDir dir;
    Path deep(dir.Str() + "\\a\\b\\c\\");
    EXPECT_TRUE(deep.CreateDirectory());
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_FALSE(deep.CreateDirectory()) << "already there";
    EXPECT_FALSE(Path(dir.Str() + "\\A\\B").CreateDirectory()) << "exists, case aside";

    // The working folder w doesn't exist yet either and is created along with x and y.
    Path relative = WithWorkingDirectory(dir.Str() + "\\w\\", "x\\y");
    EXPECT_TRUE(relative.CreateDirectory());
    EXPECT_TRUE(fs::is_directory(dir / "w/x/y"));

    dir.Write("file", "");
    // A regular file in the place of a parent blocks the creation.
    EXPECT_FALSE(Path(dir.Str() + "\\file\\sub").CreateDirectory());
    EXPECT_FALSE(Path().CreateDirectory());
}

TEST(PathFiles, CopyUsesFullTextsAndMakesTheParent) {
    TempDir dir;
    dir.Write("src/level.xml", "<level/>");
    // The old content is longer than the new, so leftovers would show if the target were not cut
    // to its new length. The copy asks for "levels" and has to land in the existing "Levels".
    dir.Write("out/Levels/level.xml", "old and longer");
    Path source = WithWorkingDirectory(dir.Str() + "\\", "src\\level.xml");

    EXPECT_TRUE(source.Copy(WithWorkingDirectory(dir.Str() + "\\out\\", "levels\\level.xml")));
    EXPECT_EQ(TempDir::Read(dir / "out/Levels/level.xml"), "<level/>");

    EXPECT_TRUE(source.Copy(Path(dir.Str() + "\\new\\deep\\copy.xml")));
    EXPECT_EQ(TempDir::Read(dir / "new/deep/copy.xml"), "<level/>");

    Path missing = WithWorkingDirectory(dir.Str() + "\\", "src\\none.xml");
    EXPECT_FALSE(missing.Copy(Path(dir.Str() + "\\made\\copy.xml")));
    // A missing source is noticed before the target's parent is created, so no empty folder stays
    // behind.
    EXPECT_FALSE(fs::exists(dir / "made"));
}

TEST(PathFiles, DocumentsFolder) {
    const char* old = std::getenv("XDG_DOCUMENTS_DIR");
    // The old value is copied into a string because setenv may invalidate the pointer from getenv.
    // It is put back at the end so that later tests in the process see the environment as it was.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DOCUMENTS_DIR", "/home/racer/Docs", 1);
    Path documents = Path::GetDocumentsFolder();
    EXPECT_EQ(documents.m_path, "/home/racer/Docs");
    EXPECT_EQ(documents.m_workingDirectory, "");
    // Joining adds a backslash even to a folder text written with forward slashes, so the result
    // mixes both.
    EXPECT_EQ((documents + Path("Saves")).m_path, "/home/racer/Docs\\Saves");
    if (saved) setenv("XDG_DOCUMENTS_DIR", saved->c_str(), 1);
    else unsetenv("XDG_DOCUMENTS_DIR");
}
