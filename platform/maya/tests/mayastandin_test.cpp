/*
 * Drives the library in the order a host program does: initialize, load the plug-in, run commands,
 * clean up, with faults planned in between. The environment variable, the registry file, the
 * planned faults and the library's started state belong to the whole process, so the fixture sets
 * its own before each test and restores or clears them after it. A test that starts the library
 * therefore cannot make the next one pass by accident.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "maya/mayainstallation.h"
#include "maya/mglobal.h"
#include "maya/mlibrary.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/registry.h"

namespace {

class MayaStandInTest : public testing::Test {
protected:
    MayaStandInTest() {
        // Copied into a string, because the pointer from getenv may go stale once setenv runs. An
        // empty optional records that the variable was unset, which differs from set but empty.
        if (const char* value = std::getenv("MAYA_LOCATION")) m_saved = value;
        setenv("MAYA_LOCATION", m_dir.Str().c_str(), 1);
        win32::SetRegistryFile((m_dir / "none.reg").string());
    }
    ~MayaStandInTest() override {
        // With false as its second argument cleanup returns, so the rest of the teardown still
        // runs.
        MLibrary::cleanup(0, false);
        MayaStandIn::ClearFaults();
        win32::SetRegistryFile("");
        if (m_saved) setenv("MAYA_LOCATION", m_saved->c_str(), 1);
        else unsetenv("MAYA_LOCATION");
    }

    testsupport::TempDir m_dir;
    std::optional<std::string> m_saved;
};

TEST_F(MayaStandInTest, RegistersItsInstallationFolder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, MayaStandIn::kInstallKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char value[MAX_PATH] = {};
    // On entry size must hold the buffer's capacity; the query replaces it with the number of
    // bytes stored.
    DWORD size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(key, "MAYA_INSTALL_LOCATION", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(std::string(value), MayaStandIn::InstallFolder());
    // Asserted, not expected: calling back() on an empty string is undefined.
    ASSERT_FALSE(MayaStandIn::InstallFolder().empty());
    EXPECT_EQ(MayaStandIn::InstallFolder().back(), '/');
}

TEST_F(MayaStandInTest, InitializeNeedsTheInstallationFolder) {
    EXPECT_TRUE(MLibrary::initialize("program", false));
    EXPECT_TRUE(MayaStandIn::IsInitialized());
    MLibrary::cleanup(0, false);
    EXPECT_FALSE(MayaStandIn::IsInitialized());

    setenv("MAYA_LOCATION", (m_dir.Str() + "/missing").c_str(), 1);
    EXPECT_FALSE(MLibrary::initialize("program", false));
    unsetenv("MAYA_LOCATION");
    EXPECT_FALSE(MLibrary::initialize("program", false));
    EXPECT_FALSE(MayaStandIn::IsInitialized());
}

TEST_F(MayaStandInTest, CommandsAndFaults) {
    EXPECT_FALSE(MGlobal::executeCommand("loadPlugin fbxmaya.mll;")) << "before initialize";
    ASSERT_TRUE(MLibrary::initialize("program"));
    EXPECT_FALSE(MGlobal::executeCommand("FBXExportUpAxis Z")) << "export commands need the plug-in";
    EXPECT_FALSE(MGlobal::executeCommand("loadPlugin other.mll;"));
    EXPECT_FALSE(MayaStandIn::IsPluginLoaded());
    EXPECT_TRUE(MGlobal::executeCommand("loadPlugin fbxmaya.mll;", false, false));
    EXPECT_TRUE(MayaStandIn::IsPluginLoaded());

    // The same command succeeded a moment ago, so this failure can come only from the planned
    // fault.
    MayaStandIn::FailCall("loadPlugin fbxmaya.mll;");
    EXPECT_FALSE(MGlobal::executeCommand("loadPlugin fbxmaya.mll;"));
    MayaStandIn::FailCall("MLibrary::initialize");
    EXPECT_FALSE(MLibrary::initialize("program"));
    MayaStandIn::ClearFaults();
    // Needs no new initialize: the failed one above left the first one's start in force.
    EXPECT_TRUE(MGlobal::executeCommand("loadPlugin fbxmaya.mll;"));
}

TEST_F(MayaStandInTest, PerrorWritesTextAndDescription) {
    testsupport::CaptureStderr capture;
    MStatus(MStatus::kFailure).perror("MLibrary::initialize");
    MStatus(MStatus::kFailure, "(kFailure): no scene").perror("open");
    EXPECT_EQ(capture.Text(), "MLibrary::initialize: (kFailure): Unexpected Internal Failure\nopen: (kFailure): no scene\n");
    EXPECT_FALSE(MStatus(MStatus::kInvalidParameter));
    EXPECT_TRUE(MStatus());
    EXPECT_EQ(std::string(MStatus().errorString().asChar()), "");
}

TEST_F(MayaStandInTest, CleanupEndsTheProcessWithItsStatus) {
    // The exit happens in the death test's child process, so the test run itself goes on.
    EXPECT_EXIT(MLibrary::cleanup(3, true), testing::ExitedWithCode(3), "");
}

}  // namespace
