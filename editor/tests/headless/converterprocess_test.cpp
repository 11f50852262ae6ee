/*
 * Checks, with real child processes, how the editor holds a converter by its process id. Taking an
 * id keeps the process if it runs the converter, releasing drops it once it has ended, and ending
 * terminates one that is still held. The held process is shared by the free functions, so each
 * test clears it when done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "converterprocess.h"
#include "testsupport/namedsleeper.h"

namespace {

class ConverterProcessTest : public ::testing::Test {
protected:
    void TearDown() override { KEDT::TakeConverterProcess(0); }
    testsupport::TempDir m_dir;
};

TEST_F(ConverterProcessTest, RunningConverterIsKeptUntilTheEndThenTerminated) {
    testsupport::NamedSleeper converter(m_dir, "Brimhold", "30");
    KEDT::TakeConverterProcess(static_cast<uint64_t>(converter.Pid()));
    ASSERT_NE(KEDT::ConverterProcess(), nullptr);
    KEDT::ReleaseFinishedConverter();
    EXPECT_NE(KEDT::ConverterProcess(), nullptr);
    EXPECT_TRUE(converter.Running());

    KEDT::EndConverter();
    EXPECT_EQ(KEDT::ConverterProcess(), nullptr);
    // The wait status tells a death by SIGTERM from a sleeper that ran out by itself.
    const int status = converter.Reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST_F(ConverterProcessTest, EndedConverterIsOnlyReleased) {
    testsupport::NamedSleeper converter(m_dir, "Brimhold", "0.2");
    KEDT::TakeConverterProcess(static_cast<uint64_t>(converter.Pid()));
    ASSERT_NE(KEDT::ConverterProcess(), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline bounds the polling if the child never ends.
    while (converter.Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    KEDT::ReleaseFinishedConverter();
    EXPECT_EQ(KEDT::ConverterProcess(), nullptr);
    KEDT::EndConverter();
    const int status = converter.Reap();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signalled after it ended";
}

TEST_F(ConverterProcessTest, AProcessThatDoesNotRunTheConverterIsNeverSignalled) {
    // Apart from the name this sleeper is set up like the first test's, so the name alone decides
    // that it is not taken.
    testsupport::NamedSleeper other(m_dir, "sleep", "30");
    KEDT::TakeConverterProcess(static_cast<uint64_t>(other.Pid()));
    EXPECT_EQ(KEDT::ConverterProcess(), nullptr);
    KEDT::EndConverter();
    // Gives a signal sent by mistake time to take effect before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(other.Running());
}

}  // namespace
