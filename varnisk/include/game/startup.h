#pragma once
// The program's start-up road and shutdown, shared by the game and the
// editor: the command line into the engine's launch options, the display
// mode, the engine's set-up and the message loop. The program's main runs
// them in order (varnisk/app/main.cpp).

#include <cstdint>
#include <functional>
#include <string>

#include "profilingmanager.h"
#include "window/winuser.h"

#include "engine/engine.h"
#include "engine/launchoptions.h"

namespace Platform {
class TestRoad;
}

namespace VRN {

// The profiler main made (null when one existed before); deleted by
// ShutDownProgram.
extern KUTL::Performance::ProfilingManager* g_profilingManager;

// The debug console and the key wait of the start-up road (tests replace
// them). The wait flushes standard output and error, then reads one key.
struct StartupConsole {
    std::function<void()> open;
    std::function<void()> close;
    std::function<bool()> isOpen;
    std::function<int()> waitForKey;
};
// The services in use (the debug console and _getch unless replaced).
StartupConsole& Console();
// Back to the debug console and _getch.
void UseSystemConsole();

// The process's own arguments, which ParseLaunchOptions reads (set by main).
void SetProcessArguments(int argc, char** argv);

// Fills options from the process's arguments. True when every option was
// taken; false after the usage text was shown (an option not in the table, a
// missing argument, "-h"). A "-r" value other than "<width>x<height>" in
// decimal digits stores a size of 0 x 0.
bool ParseLaunchOptions(KENG::LaunchOptions& options);
// The same over the given arguments; glibc's getopt starts afresh each call.
bool ParseLaunchOptions(KENG::LaunchOptions& options, int argc, char** argv);
// The usage text on standard output in the debug console, then a key wait.
void PrintUsage();

// Whether a full-screen mode of the display's list (its first 32 entries at
// the desktop's depth and rate) has exactly this size.
bool ValidateResolution(uint32_t width, uint32_t height);
// A size of 1 to 16384 pixels on each axis.
bool IsValidCustomSize(uint32_t width, uint32_t height);
// The window's size and mode into fullscreen, width and height: the
// display's choice without "-r"; with "-r" the size given, in full screen
// only when it is 1920 x 1080 or a listed mode. A refused full-screen size,
// or an invalid size, prints its message in the console, waits for a key and
// gives a 640 x 480 window.
void ChooseDisplayMode(KENG::LaunchOptions& options);
// The editor road's conflicts: "-r" and "-f" are each cleared with a warning
// on standard error in the console and a key wait.
void IgnoreEditorConflicts(KENG::LaunchOptions& options);

// The main injector, the registered constructors, the five systems, the game
// ("Varnisk", initialized), then Start(0) on every system and the game; each
// phase announced on standard output with its timing.
void SetUpEngine(KENG::Engine& engine);
// The game's next level: "-l"'s, or the road's own when none was given.
void NameFirstLevel(KENG::Engine& engine, const std::string& fallback);
// SetUpEngine on the process's engine; the first level is "-l"'s or "Empty".
int SetUpEngineForEditor();
// Deletes the engine and the profiler (which writes "profile.txt"), and frees
// the console "-w" opened when one is still open.
void ShutDownProgram();

// Where the message loop takes its messages and time (tests replace it).
struct MessagePump {
    // PeekMessageW over every window and message, removing it.
    std::function<bool(MSG&)> peek;
    // TranslateMessage and DispatchMessageW.
    std::function<void(const MSG&)> dispatch;
    // Milliseconds since the process started.
    std::function<uint32_t()> clock;
    static MessagePump System();
};
// Until the last message taken is WM_QUIT: a waiting message is dispatched;
// otherwise update (the engine's) runs with the time since the previous
// update in seconds (the first: since the process started). With a test
// road, its step and frame limit apply around each update.
void RunMessageLoop(const std::function<void(float)>& update, const MessagePump& pump,
                    Platform::TestRoad* road = nullptr);

}  // namespace VRN
