/*
 * Tests the version download end to end against a Python server on the loopback address. A test
 * starts LoopbackServer in a mode that decides how it answers, puts the address into the registry
 * file or the environment, and calls Download(), which checks the returned buffer and frees it.
 * The server reports back through files in its own folder: its port once it is up, and the
 * requests it received. The address settings are shared by the whole process, so SetUp resets them
 * before each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testsupport/tempdir.h"
#include "versionfile.h"
#include "win32/environment.h"
#include "win32/process.h"
#include "win32/registry.h"

namespace {

using testsupport::TempDir;
using Clock = std::chrono::steady_clock;

// A loopback server of versionserver.py, ended with the object.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::string& mode) {
        win32::ProcessOptions options;
        options.m_outputFile = (m_dir / "server.log").string();
        m_process = win32::StartProcess({"python3", KELVO_VERSION_SERVER_SCRIPT, mode, m_dir.Str()}, options);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        // The port file is the sign that the server is up. Waiting ends early if the process did
        // not start, and after 20 seconds at the latest.
        while (m_process && !std::filesystem::exists(m_dir / "port") && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A missing file reads as empty text, so a server that did not come up has an empty
        // Address(), which tests can assert on.
        m_port = TempDir::Read(m_dir / "port");
    }
    ~LoopbackServer() {
        if (m_process) CloseHandle(m_process);
    }

    // "127.0.0.1:<port>", empty when the server did not come up.
    std::string Address() const { return m_port.empty() ? std::string() : "127.0.0.1:" + m_port; }
    std::string Requests() const { return TempDir::Read(m_dir / "requests"); }
    void Serve(const std::string& content) const { m_dir.Write("root/files/games/Vey/Vey_Version.txt", content); }

private:
    TempDir m_dir;
    HANDLE m_process = nullptr;
    std::string m_port;
};

class VersionDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable takes precedence over the registry setting, so a value left by an earlier
        // test would hide the address under test.
        SetEnvironmentVariableA("KELVO_VERSION_SERVER", nullptr);
        // Keeps a proxy configured on the machine from taking over the loopback requests; programs
        // differ in which spelling they read.
        SetEnvironmentVariableA("no_proxy", "127.0.0.1");
        SetEnvironmentVariableA("NO_PROXY", "127.0.0.1");
        UseRegistryServer("");
    }
    void TearDown() override { win32::SetRegistryFile(""); }

    // The address in the settings file the registry reads; empty sets none.
    void UseRegistryServer(const std::string& address) {
        std::string text = "[HKEY_CURRENT_USER\\Software\\Kelvo\\Editor]\n";
        if (!address.empty()) text += "\"VersionServer\"=\"" + address + "\"\n";
        win32::SetRegistryFile(m_settings.Write("registry.reg", text).string());
    }

    // Runs the download; on success the buffer is checked and freed.
    bool Download(std::string& body, uint32_t& length) {
        char* buffer = nullptr;
        length = 0;
        if (!KUTL::DownloadVersionFile(&buffer, &length)) {
            // On failure the caller gets no buffer and a length of zero, so there is nothing to
            // free.
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(length, 0u);
            return false;
        }
        EXPECT_GT(length, 0u);
        if (buffer && length > 0) {
            // The length includes the closing zero: "12345" comes back with length 6, and an empty
            // file with length 1.
            EXPECT_EQ(buffer[length - 1], '\0');
            body.assign(buffer, length - 1);
        }
        // The buffer belongs to the caller and is released with free, not delete.
        std::free(buffer);
        return true;
    }

    TempDir m_settings;
};

TEST_F(VersionDownload, BodyWithItsLengthComesBackTerminated) {
    LoopbackServer server("files");
    ASSERT_FALSE(server.Address().empty());
    server.Serve("12345");
    UseRegistryServer(server.Address());
    std::string body;
    uint32_t length = 0;
    ASSERT_TRUE(Download(body, length));
    EXPECT_EQ(body, "12345");
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(server.Requests(), "/files/games/Vey/Vey_Version.txt|KelvoUtils|no-cache|no-cache\n");

    // An empty file is an empty text.
    server.Serve("");
    ASSERT_TRUE(Download(body, length));
    EXPECT_EQ(body, "");
    EXPECT_EQ(length, 1u);
}

TEST_F(VersionDownload, EnvironmentOverridesTheSetting) {
    LoopbackServer server("files");
    ASSERT_FALSE(server.Address().empty());
    server.Serve("Version 12");
    // This address does not lead to the test server, so the expected text can arrive only if the
    // environment is preferred.
    UseRegistryServer("127.0.0.1:1");
    SetEnvironmentVariableA("KELVO_VERSION_SERVER", server.Address().c_str());
    std::string body;
    uint32_t length = 0;
    EXPECT_TRUE(Download(body, length));
    EXPECT_EQ(body, "Version 12");
}

TEST_F(VersionDownload, RefusedResponsesGiveFalse) {
    for (const char* mode : {"nolength", "shorter", "huge"}) {
        LoopbackServer server(mode);
        ASSERT_FALSE(server.Address().empty()) << mode;
        UseRegistryServer(server.Address());
        std::string body;
        uint32_t length = 0;
        EXPECT_FALSE(Download(body, length)) << mode;
        // Shows that the server was reached, so the failure comes from its answer and not from a
        // missing connection.
        EXPECT_FALSE(server.Requests().empty()) << mode;
    }
    // Not found: http.server's error page has a length but is no version file.
    LoopbackServer server("files");
    UseRegistryServer(server.Address());
    std::string body;
    uint32_t length = 0;
    EXPECT_FALSE(Download(body, length));
}

TEST_F(VersionDownload, LengthJustAboveTheCapIsRefused) {
    LoopbackServer server("files");
    ASSERT_FALSE(server.Address().empty());
    UseRegistryServer(server.Address());
    std::string body;
    uint32_t length = 0;
    // Exactly at the cap is still accepted, and the closing zero makes the length one more than
    // the cap; a single further byte is refused.
    server.Serve(std::string(KUTL::kMaxVersionFileSize, 'v'));
    ASSERT_TRUE(Download(body, length));
    EXPECT_EQ(length, KUTL::kMaxVersionFileSize + 1);
    server.Serve(std::string(KUTL::kMaxVersionFileSize + 1, 'v'));
    EXPECT_FALSE(Download(body, length));
}

TEST_F(VersionDownload, LongerBodyIsCutToTheLength) {
    LoopbackServer server("longer");
    ASSERT_FALSE(server.Address().empty());
    UseRegistryServer(server.Address());
    std::string body;
    uint32_t length = 0;
    ASSERT_TRUE(Download(body, length));
    // Only the five announced bytes are kept; whatever the server sends after them is dropped.
    EXPECT_EQ(body, "12345");
    EXPECT_EQ(length, 6u);
}

TEST_F(VersionDownload, SilentServerGivesFalseWithinTheTimeOut) {
    LoopbackServer server("silent");
    ASSERT_FALSE(server.Address().empty());
    UseRegistryServer(server.Address());
    // Taken after the server is up, so its start does not count towards the limit.
    const auto start = Clock::now();
    std::string body;
    uint32_t length = 0;
    EXPECT_FALSE(Download(body, length));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(15));
}

TEST_F(VersionDownload, NoValidServerMakesNoRequest) {
    LoopbackServer server("files");
    ASSERT_FALSE(server.Address().empty());
    // Server and file are both ready, so a request that got through would succeed and be logged;
    // the empty log at the end shows that none was sent.
    server.Serve("12345");
    // In turn: no setting, a path after the port, a user name, a prefix in front, port 0, a port
    // above 65535 and a leading dash.
    for (const std::string& setting :
         {std::string(), server.Address() + "/other", "user@" + server.Address(), "file:" + server.Address(),
          std::string("127.0.0.1:0"), std::string("127.0.0.1:99999"), std::string("-x")}) {
        UseRegistryServer(setting);
        std::string body;
        uint32_t length = 0;
        EXPECT_FALSE(Download(body, length)) << setting;
    }
    EXPECT_EQ(server.Requests(), "");
}

}  // namespace
