/*
 * Takes the runtime rebuild through its whole course on a headless engine: a test saves a changed
 * RoadProbe source and runs frames until the change is noticed, a module is built and the live
 * probe gives the new answer. SetUp creates the probe, and the tests find it again by its id,
 * because the swap puts another object in its place. The edited file is the real one at
 * KELVO_ROADPROBE_SOURCE, so SetUp keeps its text and time for TearDown to write back. Two of
 * these tests must therefore not run at the same time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "enginetest/headlessengine.h"
#include "roadprobe.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

#include "engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::TempDir;

// A build of one unit under the sanitizers takes seconds; allow for a busy machine.
constexpr auto kBuildLimit = std::chrono::seconds(240);
// Update never waits on the build: allow for the folder rescans.
constexpr auto kUpdateLimit = std::chrono::milliseconds(500);

class WholeRoad : public ::testing::Test {
protected:
    void SetUp() override {
        m_original = TempDir::Read(KELVO_ROADPROBE_SOURCE);
        m_originalTime = std::filesystem::last_write_time(KELVO_ROADPROBE_SOURCE);
        // SourceWith replaces this text. Without it find would return npos and replace would
        // throw, so the test stops here instead.
        ASSERT_NE(m_original.find("return 1;"), std::string::npos);
        m_engine = std::make_unique<enginetest::HeadlessEngine>();
        // Set before the first frame runs, so that the module is built inside the temporary
        // folder. The backslash arrives as a slash in m_modulePath, which the first test relies
        // on.
        System().m_compiler->m_outputFolder = m_dir.Str() + "\\Artifacts";
        KUTL::KelvoPointer<KENG::EngineObject> probe = (*m_engine)->m_factory.Create("RoadProbe");
        ASSERT_NE(probe.Get(), nullptr);
        probe->m_objectName = "probe";
        static_cast<RoadProbe*>(probe.Get())->m_laps = 5;
        // The id stays the same across a swap and leads to the new object, while the pointer kept
        // in m_oldProbe reads null once the old object has been replaced.
        m_probeId = probe->m_objectID;
        m_oldProbe = probe;
    }
    void TearDown() override {
        // The engine goes first, so that its watchers do not see the restored file as another
        // save. The time is set after the write, because writing changes it.
        m_engine.reset();
        std::ofstream(KELVO_ROADPROBE_SOURCE, std::ios::binary | std::ios::trunc) << m_original;
        std::filesystem::last_write_time(KELVO_ROADPROBE_SOURCE, m_originalTime);
    }

    KENG::RuntimeObjectSystem& System() { return (*m_engine)->m_runtimeObjectSystem; }

    // The answer of the live probe, 0 when there is none.
    int Answer() {
        KUTL::KelvoPointer<KENG::EngineObject> probe = (*m_engine)->m_factory.FindObject(m_probeId);
        return probe.Get() ? static_cast<RoadProbe*>(probe.Get())->Answer() : 0;
    }

    std::string SourceWith(const std::string& body) {
        // Starts from the original text, not from what is on disk, so a second save still finds
        // its place: after "return 2 +;" the text "return 1;" is there to be replaced by "return
        // 3;". The 9 is the length of "return 1;".
        std::string text = m_original;
        text.replace(text.find("return 1;"), 9, body);
        return text;
    }
    void Save(const std::string& body) {
        std::ofstream(KELVO_ROADPROBE_SOURCE, std::ios::binary | std::ios::trunc) << SourceWith(body);
    }

    // Runs frames until done() holds; false at the limit. Notes the longest
    // Update while a build runs and whether one was seen running.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + kBuildLimit;
        while (Clock::now() < deadline) {
            const bool building = System().IsBuilding();
            const auto start = Clock::now();
            (*m_engine)->m_runtimeObjectSystem.Update(0.0f);
            // Frames that neither start nor end the build only poll it.
            if (building && System().IsBuilding())
                m_longestUpdate = std::max(m_longestUpdate, Clock::now() - start);
            m_sawBuild = m_sawBuild || System().IsBuilding();
            // Tested after Update, so the outcome of a frame counts at once. The deadline is
            // looked at between frames and does not cut a long Update short.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    TempDir m_dir;
    std::string m_original;
    std::filesystem::file_time_type m_originalTime;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    uint32_t m_probeId = 0;
    KUTL::KelvoPointer<KENG::EngineObject> m_oldProbe;
    Clock::duration m_longestUpdate{};
    bool m_sawBuild = false;
};

TEST_F(WholeRoad, SavedSourceIsRebuiltAndSwappedWhileUpdateNeverWaits) {
    EXPECT_EQ(Answer(), 1);
    Save("return 2;");
    testsupport::CaptureStderr capture;
    const bool swapped = RunUntil([this] { return Answer() == 2; });
    // Read before the assertion, so that a swap that never came is reported together with the
    // messages printed meanwhile.
    const std::string messages = capture.Text();
    ASSERT_TRUE(swapped) << messages;
    EXPECT_NE(messages.find("Compilation Succeeded!\n"), std::string::npos) << messages;
    EXPECT_TRUE(m_sawBuild);
    EXPECT_LT(m_longestUpdate, kUpdateLimit);

    EXPECT_EQ(m_oldProbe.Get(), nullptr);
    KUTL::KelvoPointer<KENG::EngineObject> probe = (*m_engine)->m_factory.FindObject(m_probeId);
    EXPECT_EQ(probe->m_objectName, "probe");
    EXPECT_EQ(static_cast<RoadProbe*>(probe.Get())->m_laps, 5);
    ASSERT_EQ(System().m_changedFiles.size(), 1u);
    // The list still names the saved source after the module has been loaded.
    EXPECT_TRUE(System().m_changedFiles[0] == KUTL::Path(KELVO_ROADPROBE_SOURCE));
    EXPECT_EQ(System().m_loadedModules.size(), 1u);
    EXPECT_NE(System().m_modulePath.m_path.find("/Artifacts/RuntimeModule_"), std::string::npos);
}

TEST_F(WholeRoad, SaveByRenamingATemporaryFileStartsTheBuild) {
    // The temporary file lies beside the source, so the rename stays within one file system and
    // replaces the source in a single step. The watcher meets a file moved into place instead of a
    // write to the existing one.
    const std::string temporary = std::string(KELVO_ROADPROBE_SOURCE) + ".tmp";
    std::ofstream(temporary, std::ios::binary) << SourceWith("return 2;");
    std::filesystem::rename(temporary, KELVO_ROADPROBE_SOURCE);
    testsupport::CaptureStderr capture;
    const bool swapped = RunUntil([this] { return Answer() == 2; });
    EXPECT_TRUE(swapped) << capture.Text();
}

TEST_F(WholeRoad, DestroyingTheSystemDuringABuildReturnsPromptly) {
    Save("return 2;");
    testsupport::CaptureStderr capture;
    // Waits until a build is running, so that reset() meets it midway. The 3 seconds are far below
    // the 240 allowed for a build, so waiting for a slow one to end would fail the test. TearDown
    // then resets an empty pointer, which does nothing.
    ASSERT_TRUE(RunUntil([this] { return System().IsBuilding(); })) << capture.Text();
    const auto start = Clock::now();
    m_engine.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(WholeRoad, FailedBuildKeepsTheOldTypeAndTheNextSaveTriesAgain) {
    Save("return 2 +;");
    testsupport::CaptureStderr failure;
    // IsBuilding() is also false before the build starts, so m_sawBuild is needed to tell
    // "finished" from "not yet begun". The ten frames that follow give a module loaded by mistake
    // the chance to show itself.
    ASSERT_TRUE(RunUntil([this] { return m_sawBuild && !System().IsBuilding(); }));
    for (int i = 0; i < 10; ++i) System().Update(0.0f);
    const std::string messages = failure.Text();
    EXPECT_NE(messages.find("roadprobe.cpp"), std::string::npos) << messages;
    EXPECT_NE(messages.find("error"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Compilation Succeeded!"), std::string::npos) << messages;
    EXPECT_EQ(Answer(), 1);
    EXPECT_NE(m_oldProbe.Get(), nullptr);
    EXPECT_TRUE(System().m_loadedModules.empty());

    Save("return 3;");
    testsupport::CaptureStderr retry;
    const bool swapped = RunUntil([this] { return Answer() == 3; });
    EXPECT_TRUE(swapped) << retry.Text();
}

TEST_F(WholeRoad, UnwatchedFilesAndAMissingCompilerStartNoBuild) {
    // Nothing is expected to happen, so there is no condition to wait for. Instead 60 frames with
    // pauses of 10 ms give the watcher at least 0.6 seconds to report, and a build seen after one
    // of them is remembered.
    auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            System().Update(0.0f);
            m_sawBuild = m_sawBuild || System().IsBuilding();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    const std::filesystem::path folder = std::filesystem::path(KELVO_ROADPROBE_SOURCE).parent_path();
    std::ofstream(folder / "unwatched.cpp") << "int unwatched;\n";
    frames(60);
    std::filesystem::remove(folder / "unwatched.cpp");
    EXPECT_FALSE(m_sawBuild);

    // No compiler found: the saved source is noted and nothing starts.
    System().m_compiler->m_compilerFolder = KUTL::Path();
    Save("return 2;");
    frames(60);
    EXPECT_FALSE(m_sawBuild);
    EXPECT_EQ(Answer(), 1);
    EXPECT_FALSE(System().m_buildPending);
}

}  // namespace
