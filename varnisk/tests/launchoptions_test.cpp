/*
 * Feeds command lines to VRN::ParseLaunchOptions and, in the later tests, passes the result on to
 * VRN::ChooseDisplayMode or VRN::IgnoreEditorConflicts, checking the options left, the text
 * printed and the order of console calls. Parse builds the argument vector and puts a ConsoleFake
 * in place, so a refusal that waits for a key returns at once. The tests share two process-wide
 * settings, the console behind VRN::Console() and the injected display modes, and destructors put
 * both back. DisplayChoice tests must call SetModes before Choose, which parses and then chooses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/capture.h"
#include "window/windowhandle.h"

#include "game/startup.h"

namespace {

using Strings = std::vector<std::string>;

// Compared for equality with the whole standard output of a refused parse, so each space counts,
// even the one after "[options]", and nothing else may be printed beside it.
const char kUsageText[] =
    "Usage: Varnisk.exe [options] \n"
    "\n"
    "Options:\n"
    " -e  --open-editor        start game in editor mode.\n"
    " -f  --fullscreen         launch game in fullscreen mode.\n"
    " -r  --custom-resolution  specify a custom resolution(Ex. -r 800x600).\n"
    " -l  --load-level         specify the level name to load(Ex. -l DebugMap).\n"
    " -m  --mute               mute all sound in the game.\n"
    " -u  --mute-music         mute only the music in the game.\n"
    " -c  --shutdown-brim      shutsdown Brim when the editor closes. Takes the Brim handle ID(Ex. -c 1234).\n"
    " -d  --level-directory    sets a custom level directory that the game will read out of(Ex. "
    "C:\\Ashgrove\\Levels).\n"
    " -b  --start-beep         sets editor to beep on level load.\n"
    " -w  --open-console       opens the console window.\n";

// The console and key waits recorded in order: "open", "close", "wait"; the
// console is one process-wide console, as the real one. The latest fake
// made is the one in use until it goes.
class ConsoleFake {
public:
    // Fakes nest: the one in use is remembered before this one takes its place. In DisplayChoice,
    // Parse makes a second fake over m_console, and m_console is installed again when Parse
    // returns.
    ConsoleFake() : m_previous(s_active) {
        s_active = this;
        Install();
    }
    // Kept apart from the constructor because the destructor of a nested fake calls it on the
    // previous one. The functions capture this, so they may be called only while this object
    // lives.
    void Install() {
        VRN::Console() = VRN::StartupConsole{
            [this] {
                m_events.push_back("open");
                m_open = true;
            },
            [this] {
                m_events.push_back("close");
                m_open = false;
            },
            [this] { return m_open; },
            [this] {
                m_events.push_back("wait");
                // Returns without blocking, so no key press is needed to get through a wait.
                return -1;
            }};
    }
    ~ConsoleFake() {
        // Relies on fakes going in the reverse order of their making, as locals and fixture
        // members do.
        s_active = m_previous;
        if (m_previous)
            m_previous->Install();
        else
            VRN::UseSystemConsole();
    }
    // A copy would leave the installed functions pointing at the first object, recording events
    // there.
    ConsoleFake(const ConsoleFake&) = delete;
    ConsoleFake& operator=(const ConsoleFake&) = delete;

    Strings m_events;
    // A plain state, not a count: after open, open, close it is false.
    bool m_open = false;

private:
    // Null while no fake exists; the first fake made then has no predecessor, and its destructor
    // goes back to the system console.
    inline static ConsoleFake* s_active = nullptr;
    ConsoleFake* m_previous;
};

// What one parse left behind, copied out so that it outlives the fake and the capture, which end
// with Parse.
struct Parsed {
    bool ok = false;
    KENG::LaunchOptions options;
    std::string out;
    Strings console;
};

// Takes the strings by value because argv needs writable char pointers, and these point straight
// into the strings' own buffers.
Parsed Parse(Strings args) {
    // The program name fills argv[0], so {"-r", "800x600"} becomes three arguments. It has to go
    // in before the pointers are taken, since inserting later would move the strings and leave the
    // pointers dangling.
    args.insert(args.begin(), "Varnisk");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    // The closing null of a C argument vector. It is not counted: the count passed below comes
    // from args.size().
    argv.push_back(nullptr);
    Parsed parsed;
    // Both the fake and the capture must be in place before the parse, which may print and wait.
    ConsoleFake console;
    testsupport::CaptureStdout out;
    parsed.ok = VRN::ParseLaunchOptions(parsed.options, static_cast<int>(args.size()), argv.data());
    parsed.out = out.Text();
    parsed.console = console.m_events;
    return parsed;
}

TEST(LaunchOptions, EachOptionShortAndLong) {
    struct Case {
        Strings args;
        bool (*check)(const KENG::LaunchOptions&);
    };
    // Values are given both as the next argument and after "=". 4294967295 does not fit a signed
    // 32-bit integer, hence the 64-bit comparison. "-ef" joins two short options, and in the last
    // case the later of two repeated options wins.
    const Case cases[] = {
        {{"-e"}, [](const KENG::LaunchOptions& o) { return o.openEditor; }},
        {{"--open-editor"}, [](const KENG::LaunchOptions& o) { return o.openEditor; }},
        {{"-f"}, [](const KENG::LaunchOptions& o) { return o.fullscreen; }},
        {{"--fullscreen"}, [](const KENG::LaunchOptions& o) { return o.fullscreen; }},
        {{"-r", "800x600"},
         [](const KENG::LaunchOptions& o) { return o.customResolution && o.width == 800u && o.height == 600u; }},
        {{"--custom-resolution=1024x768"},
         [](const KENG::LaunchOptions& o) { return o.customResolution && o.width == 1024u && o.height == 768u; }},
        {{"-l", "DebugMap"}, [](const KENG::LaunchOptions& o) { return o.loadLevel == "DebugMap"; }},
        {{"--load-level", "DebugMap"}, [](const KENG::LaunchOptions& o) { return o.loadLevel == "DebugMap"; }},
        {{"-m"}, [](const KENG::LaunchOptions& o) { return o.mute && !o.muteMusic; }},
        {{"--mute"}, [](const KENG::LaunchOptions& o) { return o.mute && !o.muteMusic; }},
        {{"-u"}, [](const KENG::LaunchOptions& o) { return o.muteMusic && !o.mute; }},
        {{"--mute-music"}, [](const KENG::LaunchOptions& o) { return o.muteMusic && !o.mute; }},
        {{"-b"}, [](const KENG::LaunchOptions& o) { return o.startBeep; }},
        {{"--start-beep"}, [](const KENG::LaunchOptions& o) { return o.startBeep; }},
        {{"-c", "1234"}, [](const KENG::LaunchOptions& o) { return o.converterProcess == 1234; }},
        {{"--shutdown-brim", "4294967295"},
         [](const KENG::LaunchOptions& o) { return o.converterProcess == int64_t{4294967295}; }},
        {{"-d", "/tmp/x"},
         [](const KENG::LaunchOptions& o) {
             // The path is stored as given, with the working directory left empty.
             return o.levelDirectory.m_path == "/tmp/x" && o.levelDirectory.m_workingDirectory.empty();
         }},
        {{"--level-directory=/tmp/x"}, [](const KENG::LaunchOptions& o) { return o.levelDirectory.m_path == "/tmp/x"; }},
        {{"-w"}, [](const KENG::LaunchOptions& o) { return o.openConsole; }},
        {{"--open-console"}, [](const KENG::LaunchOptions& o) { return o.openConsole; }},
        // Unique prefixes of long options; non-options are ignored.
        {{"--full", "level", "--open-c"}, [](const KENG::LaunchOptions& o) { return o.fullscreen && o.openConsole; }},
        {{"-ef"}, [](const KENG::LaunchOptions& o) { return o.openEditor && o.fullscreen; }},
        {{"-l", "First", "--load-level=Second", "-r", "800x600", "-r", "1024x768"},
         [](const KENG::LaunchOptions& o) { return o.loadLevel == "Second" && o.width == 1024u && o.height == 768u; }},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& arg : c.args) name += arg + " ";
        // The checks yield only true or false, so the trace is what names the failing command
        // line.
        SCOPED_TRACE(name);
        const Parsed parsed = Parse(c.args);
        EXPECT_TRUE(parsed.ok);
        EXPECT_TRUE(c.check(parsed.options));
        EXPECT_EQ(parsed.out, "");
    }
}

TEST(LaunchOptions, NoOptionsLeaveTheDefaults) {
    const Parsed parsed = Parse({});
    ASSERT_TRUE(parsed.ok);
    const KENG::LaunchOptions& o = parsed.options;
    // Joined into one expectation: a failure tells that some flag was set, not which one.
    EXPECT_FALSE(o.openEditor || o.fullscreen || o.customResolution || o.mute || o.muteMusic || o.startBeep ||
                 o.openConsole);
    EXPECT_EQ(o.width, 0u);
    EXPECT_EQ(o.height, 0u);
    EXPECT_EQ(o.converterProcess, 0);
    EXPECT_EQ(o.loadLevel, "");
}

// The upper 32 bits of the converter's process stay zero whatever "%u" reads.
TEST(LaunchOptions, ConverterProcessIsReadAsUnsigned32Bits) {
    EXPECT_EQ(Parse({"-c", "4294967295"}).options.converterProcess, int64_t{0xFFFFFFFF});
    // A negative number wraps: -1 is expected as 4294967295, not as a 64-bit -1. Text without a
    // number gives 0, the same as no option at all.
    EXPECT_EQ(Parse({"-c", "-1"}).options.converterProcess, int64_t{0xFFFFFFFF});
    EXPECT_EQ(Parse({"-c", "none"}).options.converterProcess, 0);
}

TEST(LaunchOptions, RefusalsPrintTheUsageTextInTheConsoleAndWait) {
    // An unknown option, a missing value, a missing value after a valid option, a prefix that fits
    // both --open-editor and --open-console, the two help spellings, and an unknown option between
    // valid ones. Help is refused like the rest.
    for (const Strings& args : {Strings{"-x"}, Strings{"-r"}, Strings{"-l", "Level", "--load-level"},
                                Strings{"--open"}, Strings{"-h"}, Strings{"--help"}, Strings{"-e", "-x", "-f"}}) {
        std::string name;
        for (const std::string& arg : args) name += arg + " ";
        SCOPED_TRACE(name);
        const Parsed parsed = Parse(args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.out, kUsageText);
        // The wait comes before the close, since closing first would take the text away before it
        // could be read.
        EXPECT_EQ(parsed.console, (Strings{"open", "wait", "close"}));
    }
}

TEST(LaunchOptions, CustomSizeParse) {
    struct Case {
        const char* value;
        uint32_t width;
        uint32_t height;
    };
    // Anything but "<width>x<height>" in decimal digits stores 0 x 0, which
    // the display choice refuses.
    for (const Case& c : {Case{"800x600", 800, 600}, Case{"1x1", 1, 1}, Case{"16384x16384", 16384, 16384},
                          Case{"20000x10", 20000, 10}, Case{"800x", 0, 0}, Case{"x600", 0, 0},
                          Case{"800x600x", 0, 0}, Case{"800 x600", 0, 0}, Case{"-1x600", 0, 0},
                          Case{"abc", 0, 0}, Case{"", 0, 0}, Case{"99999999999x600", 0, 0}}) {
        SCOPED_TRACE(c.value);
        const Parsed parsed = Parse({"-r", c.value});
        // A malformed size does not fail the parse. It still counts as a custom resolution, and
        // 20000x10 is stored unchanged although it lies beyond the size limit tested below.
        ASSERT_TRUE(parsed.ok);
        EXPECT_TRUE(parsed.options.customResolution);
        EXPECT_EQ(parsed.options.width, c.width);
        EXPECT_EQ(parsed.options.height, c.height);
    }
    // Sides from 1 to 16384 pass; 0 and 16385 are just outside.
    EXPECT_FALSE(VRN::IsValidCustomSize(0, 600));
    EXPECT_FALSE(VRN::IsValidCustomSize(800, 16385));
    EXPECT_TRUE(VRN::IsValidCustomSize(16384, 1));
}

// Display modes injected in the window layer's order (smallest first).
class DisplayChoice : public ::testing::Test {
protected:
    // Puts the system's display modes back, so no later test sees the injected list.
    ~DisplayChoice() override { Platform::UseSystemDisplayModes(); }

    // The defaults equal the depth and rate of the desktop mode given in SetModes. A test
    // overrides one of them to make a mode unfit for full screen.
    static Platform::DisplayModeRecord Mode(DWORD width, DWORD height, DWORD bits = 32, DWORD rate = 60) {
        return Platform::DisplayModeRecord{width, height, bits, rate};
    }
    void SetModes(const std::vector<Platform::DisplayModeRecord>& modes) {
        Platform::SetDisplayModes(Mode(1920, 1080), modes);
    }
    // The options after the display choice, with its standard output.
    KENG::LaunchOptions Choose(Strings args) {
        // Parse records into its own fake, so m_console holds only what the display choice does.
        Parsed parsed = Parse(args);
        EXPECT_TRUE(parsed.ok);
        testsupport::CaptureStdout out;
        VRN::ChooseDisplayMode(parsed.options);
        // Replaced by each call, whereas m_console.m_events keeps growing; a test that chooses
        // more than once has to clear the events itself.
        m_out = out.Text();
        return parsed.options;
    }

    ConsoleFake m_console;
    std::string m_out;
};

// The default size need not be a listed mode: 640x480 is not among the two set here.
TEST_F(DisplayChoice, AWindowWithoutSizeIs640By480) {
    SetModes({Mode(800, 600), Mode(1920, 1080)});
    const KENG::LaunchOptions o = Choose({});
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.width, 640u);
    EXPECT_EQ(o.height, 480u);
    EXPECT_EQ(m_out, "");
}

TEST_F(DisplayChoice, FullScreenTakesTheFirstModeWithTheLargestModesAspect) {
    // The largest mode, 1920x1080, is 16:9. 800x600 is 4:3, 1024x768 has the wrong depth and
    // 1600x900 the wrong rate, which leaves 1280x720 as the first match. The printed numbers are
    // positions in the full list, so they skip 1 and 3.
    SetModes({Mode(800, 600), Mode(1024, 768, 16), Mode(1280, 720), Mode(1600, 900, 32, 75), Mode(1920, 1080)});
    const KENG::LaunchOptions o = Choose({"-f"});
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 1280u);
    EXPECT_EQ(o.height, 720u);
    EXPECT_EQ(m_out, "Mode #0 = 800x600\nMode #2 = 1280x720\nMode #4 = 1920x1080\n");
}

TEST_F(DisplayChoice, FullScreenWithoutAModeAtTheDesktopsDepthAndRateIsAWindow) {
    // Each mode fails on one count, the first by its 16 bits and the second by its rate of 75, so
    // none is left to take.
    SetModes({Mode(800, 600, 16), Mode(1920, 1080, 32, 75)});
    const KENG::LaunchOptions o = Choose({"-f"});
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.width, 640u);
    EXPECT_EQ(o.height, 480u);
}

TEST_F(DisplayChoice, FullScreen1920By1080IsTakenWithoutTheList) {
    SetModes({Mode(800, 600)});
    const KENG::LaunchOptions o = Choose({"-r", "1920x1080", "-f"});
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 1920u);
    EXPECT_EQ(o.height, 1080u);
    // No event means no warning was shown, although 1920x1080 is missing from the list.
    EXPECT_TRUE(m_console.m_events.empty());
}

// Only the display's first 32 entries count: a size listed after them is
// refused with the message, a wait, and a 640 x 480 window.
TEST_F(DisplayChoice, AFullScreenSizeOutsideTheFirst32EntriesGivesAWindow) {
    std::vector<Platform::DisplayModeRecord> modes;
    // Fills positions 0 to 30 with widths 640 to 670. 1200x800 then becomes the 32nd entry, the
    // last that counts, and 1000x700 the 33rd.
    for (DWORD i = 0; i < 31; ++i) modes.push_back(Mode(640 + i, 480));
    modes.push_back(Mode(1200, 800));
    modes.push_back(Mode(1000, 700));
    SetModes(modes);
    EXPECT_TRUE(VRN::ValidateResolution(1200, 800));
    EXPECT_FALSE(VRN::ValidateResolution(1000, 700));
    // Both sides must match an entry; one pixel off in height is enough to refuse.
    EXPECT_FALSE(VRN::ValidateResolution(1200, 801));

    const KENG::LaunchOptions refused = Choose({"-r", "1000x700", "-f"});
    EXPECT_EQ(m_out, "Invalid full screen resolution supplied!");
    EXPECT_EQ(m_console.m_events, (Strings{"open", "wait", "close"}));
    EXPECT_FALSE(refused.fullscreen);
    EXPECT_EQ(refused.width, 640u);
    EXPECT_EQ(refused.height, 480u);

    const KENG::LaunchOptions listed = Choose({"-r", "1200x800", "-f"});
    EXPECT_TRUE(listed.fullscreen);
    EXPECT_EQ(listed.width, 1200u);
    EXPECT_EQ(listed.height, 800u);
}

TEST_F(DisplayChoice, AWindowKeepsAValidCustomSizeAndRefusesAnInvalidOne) {
    SetModes({Mode(1920, 1080)});
    // A window's size is checked only against the limits: 800x600 is accepted though the list
    // holds just 1920x1080.
    const KENG::LaunchOptions kept = Choose({"-r", "800x600"});
    EXPECT_FALSE(kept.fullscreen);
    EXPECT_EQ(kept.width, 800u);
    EXPECT_EQ(kept.height, 600u);
    EXPECT_EQ(m_out, "");

    // Three ways to be invalid: a zero side, a malformed text stored as 0x0, and a width above
    // 16384.
    for (const char* size : {"0x600", "800x600x", "20000x10"}) {
        SCOPED_TRACE(size);
        m_console.m_events.clear();
        const KENG::LaunchOptions o = Choose({"-r", size});
        EXPECT_EQ(m_out, "Invalid custom resolution supplied!");
        EXPECT_EQ(m_console.m_events, (Strings{"open", "wait", "close"}));
        EXPECT_FALSE(o.fullscreen);
        EXPECT_EQ(o.width, 640u);
        EXPECT_EQ(o.height, 480u);
    }
    // With -f the unreadable size, stored as 0x0, gets the full screen message instead of the
    // custom resolution one.
    const KENG::LaunchOptions full = Choose({"-r", "abc", "-f"});
    EXPECT_EQ(m_out, "Invalid full screen resolution supplied!");
    EXPECT_FALSE(full.fullscreen);
    EXPECT_EQ(full.width, 640u);
}

// "-e -r 800x600 -f -w": the console "-w" opened is closed by the first
// warning, opened again for the second and closed after it.
TEST(EditorRoad, ConflictingOptionsAreClearedWithAWarningAndAWaitEach) {
    Parsed parsed = Parse({"-e", "-r", "800x600", "-f", "-w"});
    ASSERT_TRUE(parsed.ok);
    // Made after Parse has returned, so its events start empty and hold only the steps below.
    ConsoleFake console;
    testsupport::CaptureStderr err;
    if (parsed.options.openConsole) VRN::Console().open();  // the program's step before the editor road
    VRN::IgnoreEditorConflicts(parsed.options);
    EXPECT_EQ(err.Text(),
              "Ignoring custom resolution (--custom-resolution, -r). Conflicts with (--open-editor, -e)!\n"
              "Ignoring fullscreen (--fullscreen, -f). Conflicts with (--open-editor, -e)!\n");
    EXPECT_EQ(console.m_events, (Strings{"open", "open", "wait", "close", "open", "wait", "close"}));
    EXPECT_FALSE(console.m_open);
    EXPECT_FALSE(parsed.options.customResolution);
    EXPECT_FALSE(parsed.options.fullscreen);
    EXPECT_TRUE(parsed.options.openEditor);
}

TEST(EditorRoad, NoConflictNoWarning) {
    // A level to load may go together with the editor, so it draws no warning.
    Parsed parsed = Parse({"-e", "-l", "Level"});
    ConsoleFake console;
    testsupport::CaptureStderr err;
    VRN::IgnoreEditorConflicts(parsed.options);
    EXPECT_EQ(err.Text(), "");
    EXPECT_TRUE(console.m_events.empty());
}

}  // namespace
