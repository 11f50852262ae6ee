/*
 * Checks that a running program can be opened by process id, but only if its name matches, and
 * then watched and ended through the handle. Sleepers started under a chosen name play the other
 * program. They are children of the test, so their real exit status can be compared with what the
 * handle reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "testsupport/namedsleeper.h"
#include "win32/kernelobject.h"
#include "win32/process.h"

namespace {

using testsupport::NamedSleeper;

TEST(OpenedProcess, RunningProgramIsWatchedAndTerminatedThroughItsHandle) {
    testsupport::TempDir dir;
    // Sleeps far longer than the test should take, so the program is still running when it is
    // checked and ended.
    NamedSleeper converter(dir, "Brimhold", "30");
    ASSERT_GT(converter.Pid(), 0);
    HANDLE process = win32::OpenProgramProcess(static_cast<DWORD>(converter.Pid()), "Brimhold");
    ASSERT_NE(process, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);

    EXPECT_TRUE(TerminateProcess(process, 0));
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    // The code is 128 plus the signal number, 143 for SIGTERM, and not the 0 passed to
    // TerminateProcess.
    EXPECT_EQ(code, 128u + SIGTERM);
    EXPECT_FALSE(TerminateProcess(process, 0));
    EXPECT_TRUE(CloseHandle(process));
    // Waiting through the handle must not have collected the child, or its status would be gone by
    // now.
    const int status = converter.Reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST(OpenedProcess, EndedProgramIsOnlyReleased) {
    testsupport::TempDir dir;
    NamedSleeper converter(dir, "Brimhold", "0.3");
    ASSERT_GT(converter.Pid(), 0);
    HANDLE process = win32::OpenProgramProcess(static_cast<DWORD>(converter.Pid()), "Brimhold");
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    // Starts as a value the call has to overwrite, so the 0 below is known to come from the
    // process.
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 0u);
    // Ending a program that is already over must report failure, though closing its handle still
    // works.
    EXPECT_FALSE(TerminateProcess(process, 0));
    EXPECT_TRUE(CloseHandle(process));
    const int status = converter.Reap();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Once ended (a zombie here) it is not opened at all.
    NamedSleeper ended(dir, "Brimhold", "0");
    ASSERT_GT(ended.Pid(), 0);
    while (ended.Running()) usleep(1000);
    EXPECT_EQ(win32::OpenProgramProcess(static_cast<DWORD>(ended.Pid()), "Brimhold"), nullptr);
}

TEST(OpenedProcess, OtherProgramsAndBadPidsAreNeverOpened) {
    testsupport::TempDir dir;
    // This name begins with the wanted one, so a comparison of the beginning alone would open the
    // wrong program.
    NamedSleeper other(dir, "Brimhold-not", "30");
    ASSERT_GT(other.Pid(), 0);
    EXPECT_EQ(win32::OpenProgramProcess(static_cast<DWORD>(other.Pid()), "Brimhold"), nullptr);
    EXPECT_TRUE(other.Running());

    // To kill, 0 means the caller's process group, and 4294967295, read as a signed id, is -1,
    // meaning every process it may signal. Neither may ever yield a handle.
    EXPECT_EQ(win32::OpenProgramProcess(0, "Brimhold"), nullptr);
    EXPECT_EQ(win32::OpenProgramProcess(4294967295u, "Brimhold"), nullptr);
    // The process exists, but an empty name must not match it.
    EXPECT_EQ(win32::OpenProgramProcess(static_cast<DWORD>(getpid()), ""), nullptr);
    // This very process, opened by its own program name, reads as running.
    HANDLE self = win32::OpenProgramProcess(static_cast<DWORD>(getpid()),
                                            std::filesystem::read_symlink("/proc/self/exe").filename().string());
    ASSERT_NE(self, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(self, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_TRUE(CloseHandle(self));
}

}  // namespace
