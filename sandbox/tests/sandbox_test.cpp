// The test road, one script for both: the engine fixture stepped with it, and
// the sandbox run headless (SDL's offscreen window) with the frame limit, the
// fixed step and the script, twice. And the sandbox's players option, and its
// dropped spheres with their printed collisions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "enginetest/headlessengine.h"
#include "sandbox/inputprinter.h"
#include "systems/inputsystem.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/keyboard.h"
#include "window/winuser.h"

namespace {

using Lines = std::vector<std::string>;

// The number opening each line is the update in which it takes effect. The key is therefore down
// in updates 2 and 3, and A in 5 alone, because losing the focus in 6 makes the pad read as
// released.
const char kScript[] =
    "# a key held from frame 2 to 4, a pad with A from frame 3 and 5, the focus gone at 6\n"
    "2 key down 0x41\n"
    "4 key up 0x41\n"
    "3 pad 0 connect\n"
    "5 pad 0 down a\n"
    "6 focus off\n";

struct SandboxRun {
    // Stays -1 when the program could not be started or did not exit by itself, so a check for 0
    // or 2 fails.
    int status = -1;
    Lines input;     // the "frame" lines
    std::string all;
};

// The sandbox under the test road's variables, from its working folder.
SandboxRun RunSandbox(const std::string& script, const std::string& limit, const std::string& arguments = "-p",
                      const std::string& step = "0.0166667") {
    // The program inherits these variables from the test process. The offscreen and null drivers
    // let it run without a display or a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("KELVO_FRAME_LIMIT", limit.c_str(), 1);
    setenv("KELVO_FIXED_STEP", step.c_str(), 1);
    setenv("KELVO_INPUT_SCRIPT", script.c_str(), 1);
    setenv("LSAN_OPTIONS", "suppressions=" KELVO_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    // The macros are string literals joined at compile time, and the single quotes keep paths with
    // spaces whole. Standard error is folded into the pipe, so error messages land in the captured
    // text too.
    const std::string command = "cd '" KELVO_SANDBOX_DIR "' && '" KELVO_SANDBOX_PROGRAM "' " + arguments + " 2>&1";
    SandboxRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads to the end of the output before pclose waits, so the program cannot hang on a full
    // pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.all.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, from which the exit code has to be taken; a program ended by a
    // signal counts as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(run.all);
    // rfind from position 0 can match only at the start of a line, so "Ran 120 updates." stays out
    // of input.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("frame ", 0) == 0) run.input.push_back(line);
    // The variables that steer a run are removed again; the driver and sanitizer settings stay set
    // in the test process.
    for (const char* name : {"KELVO_FRAME_LIMIT", "KELVO_FIXED_STEP", "KELVO_INPUT_SCRIPT"}) unsetenv(name);
    return run;
}

// The fixture's lines are first checked against a written list, then serve as the expectation for
// the program. The second run of the program shows that the outcome repeats.
TEST(TestRoad, OneScriptGivesTheSameInputInTheFixtureAndInTheSandbox) {
    Lines expected;
    {
        testsupport::CaptureStdout quiet;
        enginetest::HeadlessOptions options;
        options.device = enginetest::Device::Recording;
        enginetest::HeadlessEngine engine(options);
        std::string error;
        ASSERT_TRUE(engine.LoadScript(kScript, &error)) << error;
        KENG::Input& input = *engine->GetSystem<KENG::Input>();
        // Made before the first step, so it hears the pad signals of update 1. Declared after the
        // engine, it is destroyed first and can still disconnect from the input system.
        sandbox::InputPrinter printer(input);
        struct State {
            bool keyDown;
            bool padA;
            bool focused;
        };
        // One row per update, starting at 1: row 0 is update 1, and row 4, with A down, is update
        // 5.
        const State states[] = {{false, false, true}, {true, false, true},  {true, false, true},
                                {false, false, true}, {false, true, true},  {false, false, false}};
        for (long frame = 1; frame <= 120; ++frame) {
            engine.Step(0.0166667f);
            for (const std::string& line : printer.TakeLines(frame)) expected.push_back(line);
            // The states are checked for the six scripted updates only, but lines are gathered for
            // all 120, as many as the program runs.
            if (frame > 6) continue;
            const State& s = states[frame - 1];
            EXPECT_EQ(input.IsDown('A'), s.keyDown) << frame;
            EXPECT_EQ((input.m_xinputStateArray[0].Gamepad.wButtons & XINPUT_GAMEPAD_A) != 0, s.padA) << frame;
            EXPECT_EQ(input.HasFocus(), s.focused) << frame;
            EXPECT_EQ(GetForegroundWindow() != nullptr, s.focused) << frame;
            EXPECT_EQ(GetFocus() != nullptr, s.focused) << frame;
        }
    }
    // Only changes give lines: the key held in update 3, its release in 4 and the lost focus in 6
    // add nothing. 0x1000 is the A button.
    EXPECT_EQ(expected, (Lines{"frame 1: pad 0 disconnected", "frame 1: pad 1 disconnected",
                               "frame 1: pad 2 disconnected", "frame 1: pad 3 disconnected", "frame 2: key 0x41",
                               "frame 3: pad 0 connected", "frame 5: pad 0 button 0x1000"}));

    testsupport::TempDir temp;
    temp.Write("road.txt", kScript);
    const SandboxRun first = RunSandbox(temp.Str() + "/road.txt", "120");
    ASSERT_EQ(first.status, 0) << first.all;
    EXPECT_NE(first.all.find("Loaded level 'SandboxDemo'"), std::string::npos) << first.all;
    EXPECT_NE(first.all.find("Ran 120 updates.\n"), std::string::npos) << first.all;
    EXPECT_EQ(first.input, expected) << first.all;
    const SandboxRun second = RunSandbox(temp.Str() + "/road.txt", "120");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.input, first.input);
}

TEST(TestRoad, TheSandboxRefusesAScriptLineThatDoesNotParse) {
    testsupport::TempDir temp;
    temp.Write("bad.txt", "2 key down 0x41\n3 key down 300\n");
    const SandboxRun run = RunSandbox(temp.Str() + "/bad.txt", "10");
    EXPECT_EQ(run.status, 2) << run.all;
    EXPECT_NE(run.all.find("bad.txt:2: the key is not a virtual-key code from 0 to 255"), std::string::npos)
        << run.all;
    EXPECT_TRUE(run.input.empty());
}

TEST(Sandbox, RefusesANumberOfPlayersOutsideOneToFour) {
    testsupport::TempDir temp;
    temp.Write("none.txt", "");
    // 0 and 5 lie just outside the range; "2x" begins with a valid number, so it passes if only
    // the leading digits are read.
    for (const char* players : {"0", "5", "2x", "-1"}) {
        const SandboxRun run = RunSandbox(temp.Str() + "/none.txt", "10", std::string("-n ") + players);
        EXPECT_EQ(run.status, 2) << players << run.all;
        EXPECT_NE(run.all.find(std::string("Error: the number of players '") + players + "' is not 1 to 4."),
                  std::string::npos)
            << run.all;
    }
    // The upper limit itself is accepted, and three updates are enough to show that the program
    // starts with it.
    const SandboxRun four = RunSandbox(temp.Str() + "/none.txt", "3", "-n 4");
    EXPECT_EQ(four.status, 0) << four.all;
    EXPECT_NE(four.all.find("Ran 3 updates.\n"), std::string::npos) << four.all;
}

// The first sphere drops at update 30 from 8 m over the floor (1.28 s, some
// 26 updates of 0.05 s): with -c its landing prints one OnCollisionEnter with
// the floor, then OnCollisionStay every update; without -c nothing is printed.
TEST(SandboxSpheres, CollisionCallbacksArePrintedWithTheOption) {
    testsupport::TempDir temp;
    temp.Write("none.txt", "");
    // With the landing near update 56, a limit of 80 leaves some 24 updates of contact.
    const SandboxRun printed = RunSandbox(temp.Str() + "/none.txt", "80", "-l SandboxPhysics -c", "0.05");
    ASSERT_EQ(printed.status, 0) << printed.all;
    Lines floor;
    std::istringstream lines(printed.all);
    // Sphere2 falls from update 60 on and prints as well, so only Sphere1's contacts with the
    // floor are kept.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Sphere1: ", 0) == 0 && line.find(" Floor at ") != std::string::npos) floor.push_back(line);
    // Has to stop the test on failure, because floor[0] is read next.
    ASSERT_GT(floor.size(), 5u) << printed.all;
    EXPECT_EQ(floor[0].rfind("Sphere1: OnCollisionEnter Floor at ", 0), 0u) << floor[0];
    // This also rules out a bounce: leaving the floor would print an OnCollisionExit and landing
    // again a second OnCollisionEnter.
    EXPECT_TRUE(std::all_of(floor.begin() + 1, floor.end(), [](const std::string& line) {
        return line.rfind("Sphere1: OnCollisionStay Floor at ", 0) == 0;
    })) << printed.all;

    const SandboxRun quiet = RunSandbox(temp.Str() + "/none.txt", "80", "-l SandboxPhysics", "0.05");
    ASSERT_EQ(quiet.status, 0) << quiet.all;
    EXPECT_EQ(quiet.all.find("OnCollision"), std::string::npos) << quiet.all;
    // Shows that the run was silent over its full length and did not merely end early.
    EXPECT_NE(quiet.all.find("Ran 80 updates.\n"), std::string::npos) << quiet.all;
}

}  // namespace
