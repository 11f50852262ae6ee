/*
 * Turns the command line into KENG::LaunchOptions and shows the usage text when help is asked for
 * or an option is malformed. SetProcessArguments stores the arguments for the one-parameter
 * ParseLaunchOptions, which passes them to the getopt_long loop. A false result means the usage
 * text has been shown. All console work goes through the function set held by Console, which can
 * be replaced and which UseSystemConsole puts back.
 */
#include <getopt.h>

#include <cstdio>
#include <cstdlib>

#include "debugconsole.h"
#include "win32/keyboard.h"

#include "game/startup.h"

namespace VRN {

namespace {

// Only the pointer is kept, so the argument array must stay alive until the parsing that uses it
// is done.
int g_argc = 0;
char** g_argv = nullptr;

const char kUsage[] =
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
    " -d  --level-directory    sets a custom level directory that the game will read out of(Ex. C:\\Ashgrove\\Levels).\n"
    " -b  --start-beep         sets editor to beep on level load.\n"
    " -w  --open-console       opens the console window.\n";

// Decimal digits only, at most 9 of them (no sign, no blank).
bool ParseDimension(const char*& text, uint32_t& value) {
    // The caller's pointer moves past the digits read, even on failure, while value is written
    // only on success. For "800x600" the result grows 8, 80, 800 and text stops at the x. Nine
    // digits cannot overflow 32 bits; a tenth makes the call fail.
    const char* start = text;
    uint32_t result = 0;
    while (*text >= '0' && *text <= '9' && text - start < 9) result = result * 10 + static_cast<uint32_t>(*text++ - '0');
    if (text == start || (*text >= '0' && *text <= '9')) return false;
    value = result;
    return true;
}

// "<width>x<height>", nothing before or after; else 0 x 0.
void ParseCustomSize(const char* text, KENG::LaunchOptions& options) {
    uint32_t width = 0;
    uint32_t height = 0;
    // The order matters, as each test consumes text for the next one. The reset covers input such
    // as "800x", where width was already set to 800 before the height failed.
    if (!ParseDimension(text, width) || *text++ != 'x' || !ParseDimension(text, height) || *text) width = height = 0;
    options.width = width;
    options.height = height;
}

int WaitForKey() {
    // Buffered output has to be pushed out before the blocking read, or the user could be waiting
    // at an empty console.
    std::fflush(stdout);
    std::fflush(stderr);
    return _getch();
}

}  // namespace

StartupConsole& Console() {
    // Built on the first call and returned by reference, so an assignment to the result changes it
    // for later callers such as PrintUsage.
    static StartupConsole console{KUTL::OpenDebugConsole, KUTL::CloseDebugConsole, KUTL::IsDebugConsoleOpen,
                                  WaitForKey};
    return console;
}

void UseSystemConsole() {
    Console() = StartupConsole{KUTL::OpenDebugConsole, KUTL::CloseDebugConsole, KUTL::IsDebugConsoleOpen, WaitForKey};
}

void SetProcessArguments(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
}

bool ParseLaunchOptions(KENG::LaunchOptions& options) { return ParseLaunchOptions(options, g_argc, g_argv); }

bool ParseLaunchOptions(KENG::LaunchOptions& options, int argc, char** argv) {
    // With a null flag pointer getopt_long returns the letter in the last column, so long and
    // short forms share one switch. A new option needs an entry here, its letter in the short
    // string and a case. Unique prefixes match as well: "--full" works, while "--open" is
    // ambiguous and ends in the usage text.
    static const option longOptions[] = {
        {"open-editor", no_argument, nullptr, 'e'},
        {"fullscreen", no_argument, nullptr, 'f'},
        {"custom-resolution", required_argument, nullptr, 'r'},
        {"load-level", required_argument, nullptr, 'l'},
        {"mute", no_argument, nullptr, 'm'},
        {"mute-music", no_argument, nullptr, 'u'},
        {"help", no_argument, nullptr, 'h'},
        {"start-beep", no_argument, nullptr, 'b'},
        {"shutdown-brim", required_argument, nullptr, 'c'},
        {"level-directory", required_argument, nullptr, 'd'},
        {"open-console", no_argument, nullptr, 'w'},
        {nullptr, 0, nullptr, 0},
    };
    if (argc < 1 || !argv) return true;
    // getopt keeps its scan position in globals; without the reset a second parse would carry on
    // where the first one stopped.
    optind = 0;  // glibc: a full re-initialization
    int index = 0;
    // The leading colon silences getopt's own messages and makes a missing argument come back as
    // ':' instead of '?'. Both lead to the usage text. Options handled before the bad one stay set
    // in the caller's struct.
    for (int c; (c = getopt_long(argc, argv, ":efr:l:umhbc:d:w", longOptions, &index)) != -1;) {
        switch (c) {
            case 1: std::printf("Case 1: Should not get here! %s\n", optarg ? optarg : "(null)"); break;
            case ':':
            case '?':
            case 'h': PrintUsage(); return false;
            case 'e': options.openEditor = true; break;
            case 'f': options.fullscreen = true; break;
            case 'r':
                // Set even when the size text is rejected, in which case width and height are both
                // 0.
                options.customResolution = true;
                ParseCustomSize(optarg, options);
                break;
            case 'l': options.loadLevel = optarg; break;
            case 'm': options.mute = true; break;
            case 'u': options.muteMusic = true; break;
            case 'b': options.startBeep = true; break;
            case 'c': {
                unsigned int process = 0;
                // Text without a leading number leaves converterProcess as it was; "1234" gives
                // 1234.
                if (std::sscanf(optarg, "%u", &process) == 1) options.converterProcess = static_cast<int64_t>(process);
                break;
            }
            case 'd': options.levelDirectory.m_path = optarg; break;
            case 'w': options.openConsole = true; break;
            default: break;
        }
    }
    return true;
}

void PrintUsage() {
    StartupConsole& console = Console();
    // The console must be open before the text is written, and the key wait keeps it on screen
    // until it has been read.
    console.open();
    std::fputs(kUsage, stdout);
    console.waitForKey();
    console.close();
}

}  // namespace VRN
