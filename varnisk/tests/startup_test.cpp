/*
 * Checks the program's start-up, choice of first level, shutdown and message loop by comparing
 * printed lines, logged calls and engine state with expected values. The StartUp cases put an
 * engine in the global KENG::g_engine, run the program's own set-up functions on it, and rely on
 * the fixture's destructor to shut it down even when an assertion ends a case early. The
 * MessageLoop cases need no engine: FakePump supplies messages and clock readings, and records
 * what the loop dispatches and the time step of each update.
 */
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "enginetest/headlessengine.h"
#include "testroad/testroad.h"
#include "testsupport/capture.h"
#include "testsupport/scopedenv.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

#include "engine/engineinjector.h"
#include "game/startup.h"
#include "game/varnisk.h"

namespace {

using Strings = std::vector<std::string>;

// The transcript's lines with their timings cut off.
Strings Steps(const std::string& text) {
    static const std::regex timing("Done! [0-9.]+ seconds");
    Strings steps;
    std::string rest = std::regex_replace(text, timing, "Done!");
    // A final newline adds no empty step, while a blank line in the middle is kept as an empty
    // string: "a\n\nb\n" gives "a", "", "b".
    for (size_t at = 0; at < rest.size();) {
        const size_t end = rest.find('\n', at);
        steps.push_back(rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? rest.size() : end + 1;
    }
    return steps;
}

// The process's engine as main makes it, shut down as the program does.
class StartUp : public ::testing::Test {
protected:
    // Runs after every case, including those that have already shut down, so ShutDownProgram has
    // to accept a second call with g_engine null.
    ~StartUp() override {
        testsupport::CaptureStdout quiet;
        testsupport::CaptureStderr quietErrors;
        VRN::ShutDownProgram();
    }
    // The global owns the engine and ShutDownProgram ends it; the returned reference is dead after
    // that. Construction output is swallowed here, so a capture opened afterwards starts with the
    // set-up's own lines.
    KENG::Engine& MakeEngine() {
        testsupport::CaptureStdout quiet;
        KENG::g_engine = new KENG::Engine();
        return *KENG::g_engine;
    }
};

TEST_F(StartUp, SetUpEngineAnnouncesEachPhaseAndHoldsTheGameInTheEngineAndTheInjector) {
    KENG::Engine& engine = MakeEngine();
    testsupport::CaptureStdout out;
    VRN::SetUpEngine(engine);
    const std::string text = out.Text();
    EXPECT_EQ(Steps(text), (Strings{"Creating main engine injector...Done!", "Initializing engine constructors...Done!",
                                    "Setting up Input system...Done!", "Setting up Physics system...Done!",
                                    "Setting up Editor system...Done!", "Setting up Audio system...Done!",
                                    "Setting up Graphics system...Done!", "Setting up the game...Done!"}))
        << text;
    // These two stop the case on null because the checks below dereference both pointers.
    ASSERT_NE(engine.GetGame<VRN::Varnisk>().Get(), nullptr);
    ASSERT_NE(engine.m_mainInjector.Get(), nullptr);
    EXPECT_EQ(engine.m_mainInjector->m_game.Get(), engine.GetGame().Get());
    EXPECT_EQ(engine.m_mainInjector->m_engine.Get(), &engine);
    EXPECT_EQ(engine.m_factory.m_injector.Get(), engine.m_mainInjector.Get());
    EXPECT_EQ(engine.m_runtimeObjectSystem.m_injector.Get(), engine.m_mainInjector.Get());
    EXPECT_EQ(engine.GetGame()->m_injector.Get(), engine.m_mainInjector.Get());
    Strings systems;
    for (const auto& system : engine.m_systemList) systems.push_back(system->GetMeta()->GetName());
    EXPECT_EQ(systems, (Strings{"Input", "Physics", "Editor", "Audio", "Graphics"}));
}

// The engine test kit performs the same set-up: the same transcript.
TEST_F(StartUp, SetUpEngineAndTheEngineTestKitTakeTheSameSteps) {
    std::string kit;
    {
        testsupport::CaptureStdout out;
        enginetest::HeadlessOptions options;
        options.game = "Varnisk";
        options.scriptedInput = false;
        enginetest::HeadlessEngine engine(options);
        // Read before Shutdown, so that shutdown lines stay out of the comparison.
        kit = out.Text();
        testsupport::CaptureStderr quiet;
        engine.Shutdown();
    }
    std::string program;
    {
        // Opened before the engine is constructed, unlike in MakeEngine, because the kit's capture
        // also spans its engine's construction.
        testsupport::CaptureStdout out;
        KENG::g_engine = new KENG::Engine();
        VRN::SetUpEngine(*KENG::g_engine);
        program = out.Text();
    }
    EXPECT_EQ(Steps(program), Steps(kit));
}

TEST_F(StartUp, TheFirstLevelIsTheGivenOneOrTheRoadsOwn) {
    struct Case {
        const char* loadLevel;
        bool editor;
        const char* expected;
    };
    // A level in the launch options wins in both modes; with none given, the game takes the name
    // passed to NameFirstLevel and the editor takes "Empty".
    for (const Case& c : {Case{"", false, "Intro"}, Case{"DebugMap", false, "DebugMap"}, Case{"", true, "Empty"},
                          Case{"DebugMap", true, "DebugMap"}}) {
        SCOPED_TRACE(std::string(c.loadLevel) + (c.editor ? " (editor)" : " (game)"));
        KENG::Engine& engine = MakeEngine();
        engine.m_launchOptions.loadLevel = c.loadLevel;
        {
            testsupport::CaptureStdout quiet;
            if (c.editor) {
                EXPECT_EQ(VRN::SetUpEngineForEditor(), 0);
            } else {
                VRN::SetUpEngine(engine);
                VRN::NameFirstLevel(engine, "Intro");
            }
        }
        ASSERT_NE(engine.GetGame().Get(), nullptr);
        EXPECT_EQ(engine.GetGame()->m_pendingLevel, c.expected);
        testsupport::CaptureStdout quiet;
        testsupport::CaptureStderr quietErrors;
        // Each round ends its own engine; otherwise the next MakeEngine would overwrite the global
        // pointer and leak this one.
        VRN::ShutDownProgram();
    }
}

TEST_F(StartUp, ShutDownClearsTheEngineAndFreesTheRequestedConsole) {
    KENG::Engine& engine = MakeEngine();
    engine.m_launchOptions.openConsole = true;
    bool open = true;
    // Both lambdas refer to the local variable open, so they must not stay installed once the test
    // body ends.
    VRN::Console().isOpen = [&open] { return open; };
    VRN::Console().close = [&open] { open = false; };
    {
        testsupport::CaptureStderr err;
        VRN::ShutDownProgram();
        EXPECT_NE(err.Text().find("Engine Shutdown Complete!\n"), std::string::npos);
    }
    // Must come before the body returns, since the fixture's destructor calls ShutDownProgram
    // again when open no longer exists.
    VRN::UseSystemConsole();
    EXPECT_EQ(KENG::g_engine, nullptr);
    EXPECT_FALSE(open);
}

// A pump whose messages and clock the test gives; every call is logged.
struct FakePump {
    std::deque<MSG> queue;
    std::deque<uint32_t> ticks;
    Strings log;
    std::vector<float> steps;

    // The pump's functions hold a pointer to this object, which must outlive the loop and stay
    // where it is.
    VRN::MessagePump Make() {
        VRN::MessagePump pump;
        pump.peek = [this](MSG& message) {
            // A posted quit goes ahead of queued messages and is cleared as it is handed out, so
            // it is delivered once.
            if (Platform::IsQuitPosted()) {
                // As the window layer's pump hands out a posted quit.
                Platform::ClearQuitMessage();
                message = MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
                return true;
            }
            if (queue.empty()) return false;
            message = queue.front();
            queue.pop_front();
            return true;
        };
        pump.dispatch = [this](const MSG& message) { log.push_back("message " + std::to_string(message.message)); };
        pump.clock = [this] {
            // The last reading repeats for good: ticks {100, 200} read 100, 200, 200 and so on,
            // and an empty list reads 0.
            const uint32_t now = ticks.empty() ? 0u : ticks.front();
            if (ticks.size() > 1) ticks.pop_front();
            return now;
        };
        return pump;
    }
    std::function<void(float)> Update(size_t quitAfter) {
        return [this, quitAfter](float dt) {
            log.push_back("update");
            steps.push_back(dt);
            // The count is at least 1 here, so a quitAfter of 0 never queues a quit.
            if (steps.size() == quitAfter) queue.push_back(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}});
        };
    }
};

MSG Message(UINT id) { return MSG{nullptr, id, 0, 0, 0, {0, 0}}; }

TEST(MessageLoop, UpdatesOnlyWhenNoMessageWaitsUntilTheQuit) {
    FakePump pump;
    pump.queue = {Message(WM_SIZE), Message(WM_KEYDOWN)};
    pump.ticks = {1500, 1516, 1550};
    VRN::RunMessageLoop(pump.Update(3), pump.Make());
    // The quit message is itself dispatched before the loop ends, which is why it closes the log.
    EXPECT_EQ(pump.log, (Strings{"message " + std::to_string(WM_SIZE), "message " + std::to_string(WM_KEYDOWN),
                                 "update", "update", "update", "message " + std::to_string(WM_QUIT)}));
    // The first step is the time since the process started.
    ASSERT_EQ(pump.steps.size(), 3u);
    // Readings are milliseconds and steps are seconds: 1500 counts from 0, then 1516 - 1500 = 16
    // and 1550 - 1516 = 34.
    EXPECT_FLOAT_EQ(pump.steps[0], 1.5f);
    EXPECT_FLOAT_EQ(pump.steps[1], 0.016f);
    EXPECT_FLOAT_EQ(pump.steps[2], 0.034f);
}

TEST(MessageLoop, TheTestRoadsFrameLimitPostsTheQuitAfterItsUpdates) {
    testsupport::ScopedEnv limit("KELVO_FRAME_LIMIT", "4");
    testsupport::ScopedEnv step("KELVO_FIXED_STEP", "0.25");
    testsupport::ScopedEnv script("KELVO_INPUT_SCRIPT", nullptr);
    Platform::TestRoad road;
    std::string error;
    ASSERT_TRUE(road.Start(nullptr, &error)) << error;
    FakePump pump;
    pump.ticks = {100, 200};
    // Update(0) leaves the road as the only source of a quit. The clock alone would give steps of
    // 0.1, 0.1, 0 and 0, so four steps of 0.25 show that the fixed step replaces it.
    VRN::RunMessageLoop(pump.Update(0), pump.Make(), &road);
    EXPECT_EQ(pump.steps, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    // The quit flag lives outside the pump, so one left posted would reach the next loop run in
    // this process.
    EXPECT_FALSE(Platform::IsQuitPosted());
}

}  // namespace
