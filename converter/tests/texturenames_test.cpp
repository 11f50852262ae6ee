/*
 * Checks path rewrites against tables of literal paths: cutting a working folder off a file name,
 * turning a name into a PNG texture resource name, normalising separators and quoting a path for a
 * command. The cut can leave a leading separator, and the resource name step is tested on names of
 * that form. Each table row runs under a trace, so a failure shows its input.
 */
#include "texturenames.h"

#include <gtest/gtest.h>

#include "mayaexport.h"
#include "pathtext.h"
#include "testsupport/capture.h"

namespace {

// The folder matches regardless of case and slash direction, but only up to a whole path
// component: /work/game does not match /work/gamer/t.psd. A separator after the folder stays in
// the result unless the folder itself ends with one. A name outside the folder comes back
// unchanged with a warning, while an empty folder cuts nothing and stays silent.
TEST(TextureNames, WorkingFolderIsCutOnlyWhenTheNameBeginsWithIt) {
    struct Case {
        const char* file;
        const char* working;
        const char* expected;
        bool warned;
    };
    const Case cases[] = {
        {"C:\\Work\\Game\\Art\\Assets\\Ships\\t_hull.psd", "C:\\Work\\Game", "\\Art\\Assets\\Ships\\t_hull.psd", false},
        {"C:/Work/Game/Art/Assets/t.psd", "c:\\work\\game\\", "Art/Assets/t.psd", false},
        {"/work/game/t.psd", "/work/game", "/t.psd", false},
        {"/work/game", "/work/game", "", false},
        {"D:\\Other\\t_noise.tga", "C:\\Work\\Game", "D:\\Other\\t_noise.tga", true},
        {"/work/gamer/t.psd", "/work/game", "/work/gamer/t.psd", true},
        {"t.psd", "/work/game", "t.psd", true},  // shorter than the folder
        {"", "/work/game", "", true},
        {"/any/t.psd", "", "/any/t.psd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh capture for each row keeps one row's warning from counting for the next.
        testsupport::CaptureStdout capture;
        EXPECT_EQ(CutWorkingFolder(c.file, c.working), c.expected);
        const std::string printed = capture.Text();
        EXPECT_EQ(!printed.empty(), c.warned) << printed;
        if (c.warned) {
            EXPECT_NE(printed.find("Warning"), std::string::npos);
            EXPECT_NE(printed.find(c.file), std::string::npos);
        }
    }
    // Control characters of a name reach the console as '?'.
    testsupport::CaptureStdout capture;
    // The name lies outside /work, which forces the warning that echoes it. Just the escape byte
    // is replaced; the printable [2J after it stays.
    CutWorkingFolder("/x/\x1b[2Jt.psd", "/work");
    EXPECT_EQ(capture.Text().find('\x1b'), std::string::npos);
    EXPECT_NE(capture.Text().find("/x/?[2Jt.psd"), std::string::npos);
}

TEST(TextureNames, ResourceNamesArePngTexturesWithBackslashes) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"\\Art\\Assets\\Ships\\t_hull.psd", "Textures\\Ships\\t_hull.png"},
        {"/Art/Assets/Ships/t_hull.psd", "Textures\\Ships\\t_hull.png"},
        {"\\Art/Assets\\Ships/t_hull.psd", "Textures\\Ships\\t_hull.png"},
        {"\\Art\\Shared\\t_noise.tga", "Textures\\Art\\Shared\\t_noise.png"},
        {"\\\\/Art\\Assets\\t.PSD", "Textures\\t.png"},
        {"art\\assets\\t.psd", "Textures\\art\\assets\\t.png"},  // the prefix is compared with case
        {"\\Art\\Assets\\Ships.v2\\t_hull", "Textures\\Ships.v2\\t_hull.png"},
        {"D:\\Other\\t_noise.tga", "Textures\\D:\\Other\\t_noise.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToTextureResourceName(c.name), c.expected);
    }
}

TEST(TextureNames, PathTextRewrites) {
    KUTL::Path path("C:\\Work\\a/b\\c.mb");
    // Both rewrites must return an empty working directory, even when there is no leading
    // separator to strip.
    path.m_workingDirectory = "/base/";
    EXPECT_EQ(ToForwardSlashes(path).m_path, "C:/Work/a/b/c.mb");
    EXPECT_EQ(ToForwardSlashes(path).m_workingDirectory, "");
    EXPECT_EQ(StripLeadingSeparators(KUTL::Path("\\/\\Art\\x")).m_path, "Art\\x");
    EXPECT_EQ(StripLeadingSeparators(KUTL::Path("\\\\")).m_path, "");
    EXPECT_EQ(StripLeadingSeparators(path).m_workingDirectory, "");
}

TEST(TextureNames, CommandPathsAreQuotedOrRefused) {
    struct Case {
        // A std::string, not a char pointer, so that a row can hold an embedded NUL: 6 + 1 + 4 =
        // 11 bytes.
        std::string path;
        bool quotable;
        std::string quoted;
    };
    const Case cases[] = {
        {"/res/Models/Ships/m x.fbx", true, "\"/res/Models/Ships/m x.fbx\""},
        {"/res/a;b$(c)`d'.fbx", true, "\"/res/a;b$(c)`d'.fbx\""},
        {"C:\\res\\m.fbx", true, "\"C:\\\\res\\\\m.fbx\""},
        {"/res/m\".fbx", false, ""},
        {"/res/m\".fbx\";system \"rm", false, ""},
        {"/res/m\n.fbx", false, ""},
        {"/res/m\t.fbx", false, ""},
        {std::string("/res/m\0.fbx", 11), false, ""},
        {"/res/m\x7f.fbx", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A refused path must leave the output argument untouched, which this marker reveals.
        std::string quoted = "unchanged";
        EXPECT_EQ(QuoteCommandPath(c.path, quoted), c.quotable);
        EXPECT_EQ(quoted, c.quotable ? c.quoted : "unchanged");
    }
}

}  // namespace
