/*
 * Checks log reporting and the debug console through what reaches stdout. A Task borrows a
 * LogEntry for the first word of its line, and Report or Finish prints that line while a capture
 * object collects it. Entries share one critical section, which exists from the first entry to the
 * last, so an entry has to be alive before a task reports. The console test opens and closes a
 * process-wide console, so it has to leave none allocated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "debugconsole.h"
#include "logentry.h"
#include "logsystem.h"
#include "task.h"
#include "testsupport/capture.h"
#include "win32/console.h"

using KUTL::DEBUG::LogEntry;
using KUTL::DEBUG::Task;

// The lock is tied to the number of living entries, not to the entry that created it: destroying
// the first of two keeps the same address, destroying the second brings back null. A later entry
// gets a lock again.
TEST(LogEntry, LockLivesWhileAnEntryLives) {
    EXPECT_EQ(LogEntry::GetLock(), nullptr);
    auto first = std::make_unique<LogEntry>("MESH");
    CRITICAL_SECTION* lock = LogEntry::GetLock();
    ASSERT_NE(lock, nullptr);
    auto second = std::make_unique<LogEntry>("MATERIAL");
    EXPECT_EQ(LogEntry::GetLock(), lock);
    first.reset();
    EXPECT_EQ(LogEntry::GetLock(), lock);
    second.reset();
    EXPECT_EQ(LogEntry::GetLock(), nullptr);
    LogEntry again("MESH");
    EXPECT_NE(LogEntry::GetLock(), nullptr);
}

TEST(Task, ReportLines) {
    LogEntry entry("MESH");
    struct Case {
        int32_t result;
        const char* line;
    } cases[] = {
        {1, "MESH LOAD: SUCCESS vertex buffer\n"},
        {0, "MESH LOAD: ERROR vertex buffer\n"},
        {2, "MESH LOAD: vertex buffer\n"},
        {-1, "MESH LOAD: vertex buffer\n"},
    };
    // Only 1 and 0 add a status word; other values, here 2 and -1, print the message alone.
    for (const Case& c : cases) {
        Task task(entry, "LOAD");
        task.m_message = "vertex buffer";
        testsupport::CaptureStdout capture;
        task.Report(c.result);
        EXPECT_EQ(capture.Text(), c.line);
    }
}

TEST(Task, FinishReportsItsOwnResult) {
    LogEntry entry("MATERIAL");
    Task task(entry, "LOAD");
    EXPECT_EQ(task.m_result, Task::RESULT_ERROR);
    {
        KUTL::DEBUG::ScopedLogLock lock;  // re-entered by Finish and Report
        task.m_result = Task::RESULT_SUCCESS;
        task.m_message += "diffuse.png";
    }
    // The capture starts after the scoped lock is gone, and Finish takes its result from m_result,
    // which began as RESULT_ERROR.
    testsupport::CaptureStdout capture;
    task.Finish();
    EXPECT_EQ(capture.Text(), "MATERIAL LOAD: SUCCESS diffuse.png\n");
}

TEST(Task, LinesOfThreadsNeverInterleave) {
    LogEntry entry("MESH");
    testsupport::CaptureStdout capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&entry, t] {
            Task task(entry, "T" + std::to_string(t));
            // A long run of one letter per thread makes a torn line visible, since a foreign
            // letter would break the comparison below.
            task.m_message = std::string(200, static_cast<char>('a' + t));
            for (int i = 0; i < 50; ++i) task.Report(2);
        });
    }
    for (auto& thread : threads) thread.join();
    std::string text = capture.Text();
    size_t lines = 0;
    for (size_t start = 0; start < text.size(); ++lines) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(start, end - start);
        // "MESH T0: " is 9 characters long, so index 9 is the first letter of the message; 'c'
        // there means the line must be from T2.
        char mark = line.at(9);
        EXPECT_EQ(line, "MESH T" + std::to_string(mark - 'a') + ": " + std::string(200, mark));
        start = end + 1;
    }
    // 4 threads times 50 reports give 200 lines.
    EXPECT_EQ(lines, 200u);
}

TEST(DebugConsole, OpensOneConsoleAndLeavesStdoutAlone) {
    testsupport::CaptureStdout capture;
    KUTL::OpenDebugConsole();
    KUTL::OpenDebugConsole();
    EXPECT_TRUE(KUTL::IsDebugConsoleOpen());
    // A process can hold one console, so AllocConsole fails while the debug console is open.
    EXPECT_FALSE(AllocConsole()) << "one console is allocated";
    std::printf("still captured\n");
    KUTL::CloseDebugConsole();
    EXPECT_FALSE(KUTL::IsDebugConsoleOpen());
    KUTL::CloseDebugConsole();
    KUTL::OpenDebugConsole();
    EXPECT_TRUE(KUTL::IsDebugConsoleOpen()) << "opens again after closing";
    KUTL::CloseDebugConsole();
    // This call succeeds only when no console is left, and it allocates one itself, hence the
    // FreeConsole after it.
    EXPECT_TRUE(AllocConsole()) << "closing freed it";
    FreeConsole();
    EXPECT_EQ(capture.Text(), "still captured\n");
    (void)KUTL::DEBUG::LogSystem::Instance();
}
