/*
 * Checks folder change notifications and the waits on them against real changes in a temporary
 * folder. Each test opens a watch, changes files and polls the handle. A signal stays up through
 * waits until FindNextChangeNotification re-arms the watch, so the order of change, check and
 * re-arm decides what each expectation proves.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tempdir.h"
#include "win32/changenotification.h"

using testsupport::TempDir;

namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_CREATION;

// A zero timeout makes the wait a poll, so the state is read without blocking.
bool Signalled(HANDLE handle) { return WaitForMultipleObjects(1, &handle, FALSE, 0) == WAIT_OBJECT_0; }

// Owns one notification handle for a scope. A failed open leaves INVALID_HANDLE_VALUE, which the
// destructor must not pass on to be closed.
class Notification {
public:
    Notification(const std::string& folder, bool subtree)
        : m_handle(FindFirstChangeNotificationA(folder.c_str(), subtree, kFilter)) {}
    ~Notification() {
        if (m_handle != INVALID_HANDLE_VALUE) FindCloseChangeNotification(m_handle);
    }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

}  // namespace

TEST(ChangeNotification, SignalledUntilRearmed) {
    TempDir dir;
    Notification watch(dir.Str(), false);
    ASSERT_NE(watch.Get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Signalled(watch.Get()));

    dir.Write("a.txt", "x");
    EXPECT_TRUE(Signalled(watch.Get()));
    EXPECT_TRUE(Signalled(watch.Get())) << "a wait does not consume the signal";
    EXPECT_TRUE(FindNextChangeNotification(watch.Get()));
    EXPECT_FALSE(Signalled(watch.Get()));

    std::filesystem::rename(dir / "a.txt", dir / "b.txt");
    EXPECT_TRUE(Signalled(watch.Get()));
    // Re-armed so that the next signal can come only from the removal, not from the rename before
    // it.
    FindNextChangeNotification(watch.Get());
    std::filesystem::remove(dir / "b.txt");
    EXPECT_TRUE(Signalled(watch.Get()));
}

TEST(ChangeNotification, SubtreeFlag) {
    TempDir dir;
    dir.Write("old/x.txt", "");
    Notification flat(dir.Str(), false);
    // The trailing backslash checks that a folder written this way is accepted too.
    Notification deep(dir.Str() + "\\", true);

    dir.Write("old/y.txt", "");
    EXPECT_FALSE(Signalled(flat.Get()));
    EXPECT_TRUE(Signalled(deep.Get()));
    FindNextChangeNotification(deep.Get());

    // A folder made later is watched once the notification is re-armed.
    std::filesystem::create_directories(dir / "new/deeper");
    EXPECT_TRUE(Signalled(deep.Get()));
    FindNextChangeNotification(deep.Get());
    // Re-armed as well, so whatever making the folder did to the flat watch cannot affect the last
    // check.
    FindNextChangeNotification(flat.Get());
    dir.Write("new/deeper/z.txt", "");
    EXPECT_TRUE(Signalled(deep.Get()));
    EXPECT_FALSE(Signalled(flat.Get()));
}

TEST(ChangeNotification, MissingFolderAndBadHandles) {
    TempDir dir;
    EXPECT_EQ(FindFirstChangeNotificationA((dir.Str() + "\\missing").c_str(), TRUE, kFilter), INVALID_HANDLE_VALUE);
    dir.Write("file.txt", "");
    // An existing path is not enough: it has to be a folder.
    EXPECT_EQ(FindFirstChangeNotificationA((dir.Str() + "\\file.txt").c_str(), TRUE, kFilter), INVALID_HANDLE_VALUE);

    HANDLE bogus = INVALID_HANDLE_VALUE;
    EXPECT_EQ(WaitForMultipleObjects(1, &bogus, FALSE, 0), WAIT_FAILED);
    EXPECT_FALSE(FindNextChangeNotification(bogus));
    EXPECT_FALSE(FindCloseChangeNotification(bogus));

    HANDLE closed = FindFirstChangeNotificationA(dir.Str().c_str(), FALSE, kFilter);
    ASSERT_TRUE(FindCloseChangeNotification(closed));
    // The variable still holds the old value, but a closed handle must be refused just like an
    // invalid one.
    EXPECT_EQ(WaitForMultipleObjects(1, &closed, FALSE, 0), WAIT_FAILED);
}

TEST(WaitForMultipleObjects, AnyAllAndTimeOut) {
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    Notification a((dir / "a").string(), false);
    Notification b((dir / "b").string(), false);
    HANDLE both[2] = {a.Get(), b.Get()};

    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 5), WAIT_TIMEOUT);
    dir.Write("b/x", "");
    // Only b has changed, so the result is its index 1 added to WAIT_OBJECT_0.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    // Waiting for all still lacks a. The signal of b survives these waits, so one write in a is
    // enough to complete the set below.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    dir.Write("a/x", "");
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
}
