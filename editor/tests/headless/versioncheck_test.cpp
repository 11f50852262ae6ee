/*
 * Tests the reading of version numbers and the background check that polls a server for a higher
 * one. VersionCheck gets a download callback and an interval; Start reads the local file and
 * begins polling, TakeMessage hands out a found result and Stop ends the polling. FakeServer
 * supplies the callback and counts its calls, and most polling tests wait on that count so that
 * they stop only after a download was made.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "testsupport/tempdir.h"
#include "versioncheck.h"

namespace {

using namespace std::chrono_literals;

// The first word is skipped whatever it holds, so "1.3" alone is used up as that word and leaves
// no number to read.
TEST(VersionNumber, ScansTheNumberAfterTheFirstWord) {
    struct Case {
        const char* text;
        bool read;
        float number;
    } cases[] = {
        {"Version 1.2", true, 1.2f},
        {"  v 3", true, 3.0f},
        {"Version 1.2 beta\nVersion 9", true, 1.2f},
        {"Version", false, 0.0f},
        {"1.3", false, 0.0f},
        {"", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case yields -1, so finding it afterwards shows that a failed scan left the output
        // alone.
        float number = -1.0f;
        EXPECT_EQ(KEDT::ScanVersionNumber(c.text, &number), c.read);
        EXPECT_FLOAT_EQ(number, c.read ? c.number : -1.0f);
    }
}

TEST(VersionNumber, OnlyTheLocalFilesFirstLineCounts) {
    testsupport::TempDir temp;
    float number = -1.0f;
    EXPECT_FALSE(KEDT::ReadLocalVersion((temp / "none.txt").string(), &number));
    EXPECT_FLOAT_EQ(number, -1.0f);

    temp.Write("a.txt", "Version 1.2\r\nwhatever");
    ASSERT_TRUE(KEDT::ReadLocalVersion((temp / "a.txt").string(), &number));
    EXPECT_FLOAT_EQ(number, 1.2f);

    // The number on the second line is never read.
    temp.Write("b.txt", "Version\n2.0\n");
    // A file that exists but has no number on its first line still succeeds, with 0; only the
    // missing file above returned false.
    ASSERT_TRUE(KEDT::ReadLocalVersion((temp / "b.txt").string(), &number));
    EXPECT_FLOAT_EQ(number, 0.0f);

    // Past 255 characters of the first line nothing is read.
    temp.Write("c.txt", "Version" + std::string(250, ' ') + "1.5");
    // "Version" and 250 blanks make 257 characters, so the number starts beyond the limit.
    ASSERT_TRUE(KEDT::ReadLocalVersion((temp / "c.txt").string(), &number));
    EXPECT_FLOAT_EQ(number, 0.0f);
}

// A version server that answers each download with the same text, or fails.
class FakeServer {
public:
    // Keeps only the pointer, so the text must outlive the server. A null text makes each download
    // fail.
    explicit FakeServer(const char* text) : m_text(text) {}

    KEDT::VersionCheck::Downloader Downloader() {
        // The callback holds this server's address, so the server must outlive the check that uses
        // it. The tests declare it first, which destroys it last.
        return [this](char** buffer, uint32_t* length) {
            // Counted before the outcome is known, so failed downloads count too, and a waiting
            // test can see the count before the answer has been handled.
            ++m_downloads;
            if (m_text == nullptr) return false;
            // The length passed on includes the closing zero, and the buffer comes from malloc and
            // is left to the receiver to release.
            const size_t size = std::strlen(m_text);
            *buffer = static_cast<char*>(std::malloc(size + 1));
            std::memcpy(*buffer, m_text, size + 1);
            *length = static_cast<uint32_t>(size + 1);
            return true;
        };
    }
    int Downloads() const { return m_downloads.load(); }

    // Waits (up to 5 s) until at least n downloads were made.
    bool WaitForDownloads(int n) const {
        for (int i = 0; i < 5000 && Downloads() < n; ++i) std::this_thread::sleep_for(1ms);
        return Downloads() >= n;
    }

private:
    const char* m_text;
    // Atomic because the polling thread raises it while the test thread reads it.
    std::atomic<int> m_downloads{0};
};

class VersionCheckTest : public ::testing::Test {
protected:
    std::string LocalFile(const char* line) { return m_temp.Write("Vey_Version.txt", line).string(); }

    testsupport::TempDir m_temp;
};

TEST_F(VersionCheckTest, ANewerServerNumberIsHandedOverOnceAndEndsThePolling) {
    FakeServer server("Version 1.3");
    KEDT::VersionCheck check(server.Downloader(), 1ms);
    ASSERT_TRUE(check.Start(LocalFile("Version 1.2\n")));
    KEDT::VersionMessage message;
    bool taken = false;
    // The message comes from the polling thread at an unknown moment, so it is asked for again and
    // again, for about five seconds at most.
    for (int i = 0; i < 5000 && !taken; ++i) {
        taken = check.TakeMessage(&message);
        if (!taken) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(message.m_title, "New Version");
    EXPECT_EQ(message.m_text, "A new version of the game is available! Run Hopgate to get the newest version.");
    std::this_thread::sleep_for(50ms);  // fifty intervals
    EXPECT_EQ(server.Downloads(), 1);
    EXPECT_FALSE(check.TakeMessage(&message));
    // Start refuses a second time even though the polling has already ended by itself.
    EXPECT_FALSE(check.Start(LocalFile("Version 1.2\n")));  // once per run
}

TEST_F(VersionCheckTest, NothingNewerKeepsPollingSilently) {
    // Equal numbers, a failed download, a text without a number, a lower one.
    for (const char* text : {"Version 1.3", static_cast<const char*>(nullptr), "Version", "Version 1.1"}) {
        SCOPED_TRACE(text == nullptr ? "(failed)" : text);
        FakeServer server(text);
        KEDT::VersionCheck check(server.Downloader(), 1ms);
        ASSERT_TRUE(check.Start(LocalFile("Version 1.3\n")));
        // Reaching five downloads proves that none of these answers ends the polling.
        EXPECT_TRUE(server.WaitForDownloads(5));
        check.Stop();
        KEDT::VersionMessage message;
        EXPECT_FALSE(check.TakeMessage(&message));
    }
}

TEST_F(VersionCheckTest, ALocalLineWithoutANumberIsOlderThanAnyPositiveServerNumber) {
    FakeServer server("Version 0.1");
    KEDT::VersionCheck check(server.Downloader(), 1ms);
    // The missing number is read as 0, and 0.1 is higher than that.
    ASSERT_TRUE(check.Start(LocalFile("Version\n")));
    ASSERT_TRUE(server.WaitForDownloads(1));
    // The wait can end while the download is still being answered, so this test relies on Stop
    // letting that round finish and keeping its message.
    check.Stop();
    KEDT::VersionMessage message;
    EXPECT_TRUE(check.TakeMessage(&message));
}

TEST_F(VersionCheckTest, AStopDuringTheWaitEndsTheThreadAtOnce) {
    FakeServer server("Version 1.0");
    // With an hour between polls, Stop can return within the two seconds below only by
    // interrupting the wait.
    KEDT::VersionCheck check(server.Downloader(), std::chrono::hours(1));
    ASSERT_TRUE(check.Start(LocalFile("Version 1.0\n")));
    ASSERT_TRUE(server.WaitForDownloads(1));  // the first download is at once
    const auto before = std::chrono::steady_clock::now();
    check.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_EQ(server.Downloads(), 1);
}

TEST_F(VersionCheckTest, WithoutALocalFileNothingIsEverDownloaded) {
    FakeServer server("Version 9");
    KEDT::VersionCheck check(server.Downloader(), 1ms);
    EXPECT_FALSE(check.Start((m_temp / "Vey_Version.txt").string()));
    EXPECT_FALSE(check.Started());
    // The first download comes without a delay, so a running thread would have shown itself within
    // these twenty intervals.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server.Downloads(), 0);
}

}  // namespace
