/*
 * Checks which PATH entries count as a compiler installation and that the prefix found can be read
 * back through the registry calls. The tests change PATH, the registry file and the registered
 * defaults, all shared by the process, so the fixture saves PATH and restores the rest afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/tempdir.h"
#include "visualstudio/installation.h"
#include "win32/environment.h"
#include "win32/registry.h"

namespace {

std::string ReadInstallValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, VisualStudioStandIn::kInstallKey, 0, 0x20219, &key) != ERROR_SUCCESS)
        return {};
    char value[260] = {};
    DWORD size = sizeof value;
    const LONG read = RegQueryValueExA(key, VisualStudioStandIn::kInstallValue, nullptr, nullptr,
                                       reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    // A missing key, a missing value and an empty value all give an empty string.
    return read == ERROR_SUCCESS ? std::string(value) : std::string();
}

class CompilerInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        char path[8192] = {};
        GetEnvironmentVariableA("PATH", path, sizeof path);
        m_path = path;
        // No test writes none.reg, so the registry file named here does not exist.
        win32::SetRegistryFile((m_dir / "none.reg").string());
    }
    void TearDown() override {
        SetEnvironmentVariableA("PATH", m_path.c_str());
        win32::SetRegistryFile("");
        // Must follow the restoring of PATH, which it reads; it puts back the default that a test
        // may have cleared.
        VisualStudioStandIn::RegisterInstallation();
    }
    testsupport::TempDir m_dir;
    std::string m_path;
};

TEST_F(CompilerInstallation, RegisteredBeforeMainFromTheCompilerOnPath) {
    const std::string prefix = VisualStudioStandIn::FindCompilerPrefix();
    ASSERT_FALSE(prefix.empty()) << "g++ on PATH";
    EXPECT_TRUE(std::filesystem::exists(prefix + "bin/g++"));
    // The test registers nothing itself, so the value must already be there.
    EXPECT_EQ(ReadInstallValue(), prefix);
}

TEST_F(CompilerInstallation, OnlyAnExecutableGxxInABinFolderCounts) {
    m_dir.Write("tools/g++", "");  // not in a "bin" folder
    m_dir.Write("other/bin/g++", "");  // not executable
    const std::filesystem::path gxx = m_dir.Write("usr/bin/g++", "#!/bin/sh\n");
    std::filesystem::permissions(gxx, std::filesystem::perms::owner_all);
    const std::string tools = (m_dir / "tools").string();
    const std::string other = (m_dir / "other/bin").string();
    // The trailing slash checks that it is stripped before the folder name is compared with "bin".
    const std::string usr = (m_dir / "usr/bin/").string();
    SetEnvironmentVariableA("PATH", (tools + ";" + other).c_str());
    EXPECT_EQ(VisualStudioStandIn::FindCompilerPrefix(), "");
    SetEnvironmentVariableA("PATH", (tools + ";" + other + ";" + usr).c_str());
    EXPECT_EQ(VisualStudioStandIn::FindCompilerPrefix(), (m_dir / "usr").string() + "/");

    // Clears the earlier registration; otherwise its value could still be read and hide that an
    // empty prefix registers nothing.
    win32::ClearRegistryDefaults();
    SetEnvironmentVariableA("PATH", tools.c_str());
    VisualStudioStandIn::RegisterInstallation();
    EXPECT_EQ(ReadInstallValue(), "");
}

}  // namespace
