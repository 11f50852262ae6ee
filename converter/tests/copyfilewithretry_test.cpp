/*
 * Checks CopyFileWithRetry on real files in a temporary folder, while opening and waiting go
 * through a replaceable FileAccess so that refused opens cost no real time. LockedSource builds
 * such an access, counts the opens of the source and collects the requested waits; the fixture
 * supplies a patterned source file and a destination path. The tests cover retrying until the
 * source opens, giving up, errors that are not retried, an empty source, and failures once the
 * copy is under way.
 */
#include "copyfilewithretry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/tempdir.h"

namespace {

// Refuses the first opens of the source with EACCES, as Windows does while
// another program writes the file, and records the waits.
struct LockedSource {
    explicit LockedSource(int refusals) : m_refusals(refusals) {}

    // The functions capture this, so the object must outlive the FileAccess returned. Its counters
    // carry on when Access() is called again on the same object.
    FileAccess Access() {
        return FileAccess{[this](const std::string& path, const char* mode) -> std::FILE* {
                              // Opens for writing pass straight through, so the destination never
                              // uses up a refusal.
                              if (mode[0] == 'r') {
                                  ++m_sourceOpens;
                                  // The count goes up before the comparison: with 5 refusals,
                                  // opens 1 to 5 fail and the sixth reaches the real file.
                                  if (m_sourceOpens <= m_refusals) {
                                      // A null pointer alone does not tell a locked file from a
                                      // missing one; errno carries the difference.
                                      errno = EACCES;
                                      return nullptr;
                                  }
                              }
                              return FileAccess::Default().m_open(path, mode);
                          },
                          [this](DWORD ms) { m_waits.push_back(ms); }};
    }

    int m_refusals;
    int m_sourceOpens = 0;
    std::vector<DWORD> m_waits;
};

class CopyFileWithRetryTest : public testing::Test {
protected:
    CopyFileWithRetryTest()
        : m_content(2048 + 17, 'x'),  // two whole chunks and a part
          m_source(m_dir.Str() + "/in\\side\\bank.fsb"),  // Windows-style below the folder
          m_destination((m_dir / "out.fsb").string()) {
        // Stepping by 7 runs through all 256 byte values, zero and line ends included, so a copy
        // that treats the data as text would be noticed.
        for (size_t i = 0; i < m_content.size(); ++i) m_content[i] = static_cast<char>(i * 7);
        m_dir.Write("in/side/bank.fsb", m_content);
    }

    testsupport::TempDir m_dir;
    std::string m_content;
    std::string m_source;
    std::string m_destination;
};

TEST_F(CopyFileWithRetryTest, CopiesAfterFiveRefusedOpens) {
    LockedSource locked(5);
    ASSERT_TRUE(CopyFileWithRetry(KUTL::Path(m_source), KUTL::Path(m_destination), locked.Access()));
    EXPECT_EQ(locked.m_sourceOpens, 6);
    EXPECT_EQ(locked.m_waits, std::vector<DWORD>(5, 1000));
    EXPECT_EQ(testsupport::TempDir::Read(m_destination), m_content);
}

TEST_F(CopyFileWithRetryTest, GivesUpAfterTwentyFiveRefusedOpens) {
    LockedSource locked(25);
    EXPECT_FALSE(CopyFileWithRetry(KUTL::Path(m_source), KUTL::Path(m_destination), locked.Access()));
    EXPECT_EQ(locked.m_sourceOpens, 25);
    EXPECT_EQ(locked.m_waits.size(), 24u);  // no wait after the last refusal
    EXPECT_FALSE(std::filesystem::exists(m_destination));

    // The other side of the limit: 24 refusals leave the 25th open, which succeeds.
    LockedSource lastChance(24);
    EXPECT_TRUE(CopyFileWithRetry(KUTL::Path(m_source), KUTL::Path(m_destination), lastChance.Access()));
}

TEST_F(CopyFileWithRetryTest, OtherOpenErrorsFailAtOnce) {
    LockedSource unlocked(0);
    EXPECT_FALSE(CopyFileWithRetry(KUTL::Path(m_dir.Str() + "/missing.fsb"), KUTL::Path(m_destination),
                                   unlocked.Access()));
    EXPECT_EQ(unlocked.m_sourceOpens, 1);
    EXPECT_TRUE(unlocked.m_waits.empty());
    // Here the source opens and the destination cannot, because its folder does not exist.
    EXPECT_FALSE(CopyFileWithRetry(KUTL::Path(m_source), KUTL::Path(m_dir.Str() + "/no/such/folder/out.fsb"),
                                   unlocked.Access()));
}

TEST_F(CopyFileWithRetryTest, EmptySourceGivesEmptyOutput) {
    const std::string empty = m_dir.Write("empty.fsb", "").string();
    ASSERT_TRUE(CopyFileWithRetry(KUTL::Path(empty), KUTL::Path(m_destination)));
    EXPECT_TRUE(std::filesystem::exists(m_destination));
    EXPECT_EQ(std::filesystem::file_size(m_destination), 0u);
}

// A failed write (a full disk) or read is a failure, and no truncated output
// stays behind.
TEST_F(CopyFileWithRetryTest, FailedWriteOrReadLeavesNoOutput) {
    // An older output is present, so the check below proves removal and not just that nothing was
    // created.
    m_dir.Write("out.fsb", "previous");
    FileAccess fullDisk{[](const std::string& path, const char* mode) -> std::FILE* {
                            if (mode[0] == 'w') {
                                std::FILE* file = FileAccess::Default().m_open(path, mode);  // so it can be deleted
                                if (file) std::fclose(file);
                                // Writes to /dev/full fail with ENOSPC, but stdio may report that
                                // only when its buffer is flushed or the stream is closed.
                                return std::fopen("/dev/full", mode);
                            }
                            return FileAccess::Default().m_open(path, mode);
                        },
                        [](DWORD) {}};
    EXPECT_FALSE(CopyFileWithRetry(KUTL::Path(m_source), KUTL::Path(m_destination), fullDisk));
    EXPECT_FALSE(std::filesystem::exists(m_destination));

    std::filesystem::create_directories(m_dir / "folder.fsb");  // opens, but every read fails
    EXPECT_FALSE(CopyFileWithRetry(KUTL::Path(m_dir.Str() + "/folder.fsb"), KUTL::Path(m_destination)));
    EXPECT_FALSE(std::filesystem::exists(m_destination));
}

}  // namespace
