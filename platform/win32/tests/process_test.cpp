/*
 * Starts real child programs through win32::StartProcess and checks them with the Win32 handle
 * calls, then looks up symbols and libraries with the module calls. Children that write do so into
 * a file in a temporary folder, which is read back after WaitForExit has seen the child end, since
 * its output is complete only then. The tests run printf, sh and sleep by bare name, so these must
 * be on the search path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "testsupport/tempdir.h"
#include "win32/module.h"
#include "win32/process.h"

namespace {

// Polls without blocking until the child ends; STILL_ACTIVE after the limit.
DWORD WaitForExit(HANDLE process, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    DWORD code = STILL_ACTIVE;
    // Each wait lasts at most 10 ms, so the deadline is looked at again soon even while the child
    // keeps running.
    while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE && std::chrono::steady_clock::now() < deadline)
        WaitForMultipleObjects(1, &process, FALSE, 10);
    return code;
}

TEST(Process, ArgumentsReachTheChildUnchangedWithoutAShell) {
    testsupport::TempDir dir;
    win32::ProcessOptions options;
    options.m_outputFile = (dir / "out.txt").string();
    // A shell would split this at the spaces and the semicolon, run the echo and expand the star.
    const std::string tricky = "a b;$(echo no) `x` \"q\" 'r' *";
    HANDLE process = win32::StartProcess({"printf", "%s|%s", tricky, "second"}, options);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForExit(process), 0u);
    EXPECT_EQ(testsupport::TempDir::Read(dir / "out.txt"), tricky + "|second");
    EXPECT_TRUE(CloseHandle(process));
}

TEST(Process, ExitStatusWorkingFolderAndErrorStream) {
    testsupport::TempDir dir;
    win32::ProcessOptions options;
    options.m_workingFolder = dir.Str();
    options.m_outputFile = (dir / "log.txt").string();
    HANDLE process = win32::StartProcess({"sh", "-c", "pwd; echo oops >&2; exit 3"}, options);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForExit(process), 3u);
    // The folder comes from standard output and oops from standard error, so both streams must
    // land in the one file in the order written.
    EXPECT_EQ(testsupport::TempDir::Read(dir / "log.txt"), dir.Str() + "\noops\n");
    CloseHandle(process);
}

TEST(Process, PollingNeverBlocksAndTerminateEndsTheChildPromptly) {
    HANDLE process = win32::StartProcess({"sleep", "30"});
    ASSERT_NE(process, nullptr);
    const auto start = std::chrono::steady_clock::now();
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForMultipleObjects(1, &process, FALSE, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(process, 7));
    // A limit of 0 gives the child no time to finish, so TerminateProcess may return only once the
    // child has ended.
    EXPECT_EQ(WaitForMultipleObjects(1, &process, FALSE, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(CloseHandle(process));
    // The first close retires the handle, so a second close and a status query on it must both
    // fail.
    EXPECT_FALSE(CloseHandle(process));
    EXPECT_FALSE(GetExitCodeProcess(process, &code));
}

TEST(Process, ClosingARunningChildEndsIt) {
    const auto start = std::chrono::steady_clock::now();
    HANDLE process = win32::StartProcess({"sleep", "30"});
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(CloseHandle(process));
    // Five seconds is far below the 30 the child sleeps, so the close cannot have waited for its
    // natural end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Process, MissingProgramStartsNothing) {
    EXPECT_EQ(win32::StartProcess({"/nonexistent/kelvo-no-such-program"}), nullptr);
    EXPECT_EQ(win32::StartProcess({}), nullptr);
    win32::ProcessOptions options;
    options.m_workingFolder = "/nonexistent/kelvo-no-such-folder";
    // The program true normally exists, which leaves the missing working folder as the cause of
    // the null.
    EXPECT_EQ(win32::StartProcess({"true"}, options), nullptr);
}

TEST(DynamicLibrary, ProgramSymbolsAndMissingLibraries) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_NE(GetProcAddress(self, "malloc"), nullptr);
    EXPECT_EQ(GetProcAddress(self, "kelvo_no_such_symbol"), nullptr);
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA("/nonexistent/module.so"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "malloc"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
