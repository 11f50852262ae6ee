/*
 * Drives the profiling classes with a hand-moved tick counter, so the durations in the written
 * report are exact. The fixture sets time to zero, installs the fake counter and enters a fresh
 * folder. Tests then move time with At(), open and close ProfilingTimer scopes under a
 * ProfilingManager, and read back profile.txt. Order matters: a timer is recorded only if the
 * manager exists before it, and the report is read after the manager is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "performancecounter.h"
#include "profilingmanager.h"
#include "profilingtimer.h"
#include "testsupport/tempdir.h"

using namespace KUTL::Performance;

namespace {

int64_t g_now = 0;
int64_t FakeCounter() { return g_now; }
int64_t FakeFrequency() { return 1000; }
void At(int64_t ticks) { g_now = ticks; }

std::string g_profiledName;
void ProfiledFunction() {
    KELVO_PROFILE_FUNCTION();
    g_profiledName = __PRETTY_FUNCTION__;
}

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        At(0);
        SetCounterSource(&FakeCounter, &FakeFrequency);
    }
    // The counter source is shared by the whole process, so it is put back here; the platform
    // counter test at the end relies on that.
    void TearDown() override { SetCounterSource(nullptr, nullptr); }

    std::string Profile() const { return testsupport::TempDir::Read(m_dir / "profile.txt"); }

    testsupport::TempDir m_dir;
    // Declared after m_dir because it is built from it; it is also destroyed first, so the working
    // folder is restored before the temporary one is removed.
    testsupport::ScopedWorkingDir m_cwd{m_dir.Root()};
};

}  // namespace

TEST_F(ProfilerTest, WritesTheSectionTreeWithTicksAndShares) {
    auto manager = std::make_unique<ProfilingManager>("root");
    ASSERT_EQ(ProfilingManager::GetInstance(), manager.get());
    {
        At(100);
        ProfilingTimer update("Update");
        {
            At(110);
            ProfilingTimer render("Render");
            At(140);
        }
        {
            At(150);
            // A second scope with the same name and parent adds to the same section: 30 + 20 = 50
            // ticks, which is 25% of Update's 200. Shares are relative to the parent, not the
            // root.
            ProfilingTimer render("Render");
            At(170);
        }
        {
            At(180);
            ProfilingTimer step("Step");
            At(190);
        }
        At(300);
    }
    {
        At(400);
        ProfilingTimer physics("Physics");
        {
            At(410);
            ProfilingTimer step("Step");
            At(450);
        }
        At(500);
    }
    {
        At(600);
        ProfilingTimer outer("Recurse");
        {
            At(620);
            // Direct recursion adds no level. The inner 30 ticks are added to the outer 100,
            // giving 130, and Leaf's share is 10 / 130 = 7.692%.
            ProfilingTimer inner("Recurse");
            At(650);
        }
        EXPECT_EQ(manager->GetCurrentSection()->GetName(), "Recurse");
        {
            At(660);
            ProfilingTimer leaf("Leaf");
            At(670);
        }
        At(700);
    }
    EXPECT_EQ(manager->GetCurrentSection(), manager->GetRoot());
    {
        At(800);
        ProfilingTimer empty("Empty");
        // Both scopes open and close at tick 800, so Inner's parent has zero ticks; the share is
        // then reported as 0.000%.
        ProfilingTimer inner("Inner");
    }
    At(1000);
    manager.reset();
    EXPECT_EQ(ProfilingManager::GetInstance(), nullptr);

    EXPECT_EQ(Profile(),
              "root 1000 100.000%\n"
              "| Update 200 20.000%\n"
              "| | Render 50 25.000%\n"
              "| | Step 10 5.000%\n"
              "| Physics 100 10.000%\n"
              "| | Step 40 40.000%\n"
              "| Recurse 130 13.000%\n"
              "| | Leaf 10 7.692%\n"
              "| Empty 0 0.000%\n"
              "| | Inner 0 0.000%\n");
}

TEST_F(ProfilerTest, TicksAreSixtyFourBit) {
    auto manager = std::make_unique<ProfilingManager>("root");
    {
        ProfilingTimer longRun("Long");
        // More than 32 bits can hold. Cut to 32 bits the values would be 1705032704 of 3410065408,
        // still 50%, so only the tick column would give it away.
        At(6'000'000'000);
    }
    At(12'000'000'000);
    manager.reset();
    EXPECT_EQ(Profile(),
              "root 12000000000 100.000%\n"
              "| Long 6000000000 50.000%\n");
}

TEST_F(ProfilerTest, MacroNamesTheSectionByTheFunctionsSignature) {
    auto manager = std::make_unique<ProfilingManager>("root");
    At(5);
    ProfiledFunction();
    ASSERT_EQ(manager->GetRoot()->GetChildren().size(), 1u);
    EXPECT_EQ(manager->GetRoot()->GetChildren()[0]->GetName(), g_profiledName);
}

TEST_F(ProfilerTest, TimersWithoutAManagerDoNothing) {
    {
        ProfilingTimer orphan("Orphan");
        At(10);
    }
    EXPECT_EQ(ProfilingManager::GetInstance(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "profile.txt"));

    // A timer that outlives its manager leaves the freed tree alone, also
    // when a new manager exists by then.
    auto manager = std::make_unique<ProfilingManager>("first");
    // Held by pointer so that it can end after its manager, with the second manager already in
    // place.
    auto timer = std::make_unique<ProfilingTimer>("Section");
    manager.reset();
    auto second = std::make_unique<ProfilingManager>("second");
    timer.reset();
    EXPECT_EQ(second->GetCurrentSection(), second->GetRoot());
    EXPECT_TRUE(second->GetRoot()->GetChildren().empty());
}

TEST_F(ProfilerTest, OnlyTheFirstManagerIsTheProcessWideOne) {
    ProfilingManager first("first");
    {
        ProfilingManager second("second");
        EXPECT_EQ(ProfilingManager::GetInstance(), &first);
    }
    EXPECT_EQ(ProfilingManager::GetInstance(), &first);
}

TEST_F(ProfilerTest, UnwritableProfileFileIsSkipped) {
    // A folder of that name makes opening the report for writing fail when the manager ends.
    std::filesystem::create_directory(m_dir / "profile.txt");
    {
        ProfilingManager manager("root");
        ProfilingTimer timer("Section");
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "profile.txt"));
}

TEST_F(ProfilerTest, ElapsedSecondsUseTheCounterFrequency) {
    EXPECT_EQ(ReadCounterFrequency(), 1000);
    EXPECT_EQ(GetCounterFrequency(), 1000);
    // (2500 - 500) ticks at 1000 per second are 2 seconds.
    At(2500);
    EXPECT_FLOAT_EQ(GetElapsedSeconds(500), 2.0f);
}

TEST(PerformanceCounter, PlatformCounterMovesForward) {
    const int64_t start = ReadCounter();
    EXPECT_GT(GetCounterFrequency(), 0);
    EXPECT_GE(ReadCounter(), start);
    EXPECT_GE(GetElapsedSeconds(start), 0.0f);
}
