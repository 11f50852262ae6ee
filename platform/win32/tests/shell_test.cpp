/*
 * Checks where SHGetFolderPathA finds the documents folder, by changing environment variables and
 * writing user-dirs.dirs files in a temporary home. Each step in the first test adds a source that
 * must win over those already present.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/scopedenv.h"
#include "testsupport/tempdir.h"
#include "win32/shell.h"

using testsupport::TempDir;

using testsupport::ScopedEnv;

namespace {

std::string Documents(HRESULT* result = nullptr) {
    // Filled beforehand so that an empty result proves the call itself cleared the buffer on
    // failure.
    char path[MAX_PATH] = "junk";
    HRESULT hr = SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path);
    if (result) *result = hr;
    return path;
}

}  // namespace

TEST(DocumentsFolder, SourcesInOrder) {
    TempDir dir;
    const std::string home = dir.Str() + "/home";
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);

    EXPECT_EQ(Documents(), home + "/Documents") << "no user-dirs file";

    // The lookup must skip the comment and the desktop entry, accept the indented line and replace
    // $HOME.
    dir.Write("home/.config/user-dirs.dirs",
              "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(Documents(), home + "/Dokumente");

    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    {
        // The file under home still names Dokumente, so this answer shows that XDG_CONFIG_HOME
        // replaces the .config folder.
        ScopedEnv other("XDG_CONFIG_HOME", (dir.Str() + "/cfg").c_str());
        EXPECT_EQ(Documents(), "/srv/docs");
    }
    ScopedEnv direct("XDG_DOCUMENTS_DIR", "/data/mine");
    EXPECT_EQ(Documents(), "/data/mine");
}

TEST(DocumentsFolder, Failures) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);
    HRESULT hr = S_OK;
    EXPECT_EQ(Documents(&hr), "");
    EXPECT_TRUE(FAILED(hr));

    // One character more than MAX_PATH even before the terminating zero; it must fail, not come
    // back cut short.
    ScopedEnv tooLong("XDG_DOCUMENTS_DIR", ("/" + std::string(MAX_PATH, 'x')).c_str());
    EXPECT_EQ(Documents(&hr), "");
    EXPECT_TRUE(FAILED(hr));

    char path[MAX_PATH];
    EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, 0x0026, nullptr, SHGFP_TYPE_CURRENT, path))) << "unknown folder id";
}
