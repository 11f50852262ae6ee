/*
 * Turns a command line into one engine run whose result is the process exit code. ParseArguments
 * fills an Options, and Run takes it as already checked: it sets up the engine, lets the first
 * update load the level, runs the frames and saves if a name was given. A false result from
 * ParseArguments with an empty error means that help was asked for, so a caller has to look at
 * both.
 */
#pragma once
// The headless level run: sets the engine up without a window, loads one
// level from a level folder, runs a number of frames, optionally saves the
// level under another name, and shuts the engine down. Header-only so that the
// program and its tests share it.

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/nativepath.h"

#include "enginetest/headlessengine.h"
#include "framework/gamemode.h"

namespace levelrun {

struct Options {
    std::string levelDirectory;
    std::string level;
    // Counts the frames after the one that loads the level, so 0 still loads it and can still save
    // it.
    long frames = 1;
    float timeStep = 1.0f / 60.0f;
    std::string saveAs;
    // Where the saved level goes; the level folder when empty.
    std::string outputDirectory;
};

inline const char* Usage() {
    return "Usage: kelvoengine_levelrun -d <level folder> -l <level> [-n <frames>] [-t <seconds>]\n"
           "                            [-s <new name> [-o <output folder>]]\n"
           "  -d, --level-directory   folder holding one folder per level (<Name>/<Name>.xml)\n"
           "  -l, --load-level        the level to load\n"
           "  -n, --frames            frames to run after the load (default 1)\n"
           "  -t, --time-step         seconds per frame (default 1/60)\n"
           "  -s, --save-as           save the level under this name after the frames\n"
           "  -o, --output-directory  folder to save into (default: the level folder)\n";
}

// False, with the reason in error, for a wrong or missing option.
inline bool ParseArguments(int argc, char** argv, Options& options, std::string& error) {
    // With a null flag pointer getopt_long returns the letter in the last column, so a long option
    // and its short form share one case below.
    static const option longOptions[] = {
        {"level-directory", required_argument, nullptr, 'd'}, {"load-level", required_argument, nullptr, 'l'},
        {"frames", required_argument, nullptr, 'n'},          {"time-step", required_argument, nullptr, 't'},
        {"save-as", required_argument, nullptr, 's'},         {"output-directory", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},                  {nullptr, 0, nullptr, 0},
    };
    // getopt keeps its position in globals. Setting optind to 0 makes the GNU version start
    // afresh, so the function can be called more than once in a process; opterr 0 silences its own
    // messages in favour of the error string.
    optind = 0;
    opterr = 0;
    // The leading colon makes a missing value come back as ':' instead of '?', which keeps it
    // apart from an unknown option.
    for (int c; (c = getopt_long(argc, argv, ":d:l:n:t:s:o:h", longOptions, nullptr)) != -1;) {
        char* end = nullptr;
        switch (c) {
            case 'd': options.levelDirectory = optarg; break;
            case 'l': options.level = optarg; break;
            case 'n':
                // strtol reports overflow through errno and does not clear it on success, so it is
                // reset first. The test then refuses text without digits (end has not moved),
                // trailing characters such as "5x", overflow and values out of range.
                errno = 0;
                options.frames = std::strtol(optarg, &end, 10);
                if (end == optarg || *end || errno || options.frames < 0 || options.frames > 100000000) {
                    error = std::string("the frame count '") + optarg + "' is not a number from 0 to 100000000";
                    return false;
                }
                break;
            case 't':
                options.timeStep = std::strtof(optarg, &end);
                // The range is written as a negated "inside" test so that NaN, which fails both
                // comparisons, is refused too; an overflowing value becomes infinity and fails the
                // upper bound.
                if (end == optarg || *end || !(options.timeStep >= 0.0f && options.timeStep <= 10.0f)) {
                    error = std::string("the time step '") + optarg + "' is not a number of seconds from 0 to 10";
                    return false;
                }
                break;
            case 's': options.saveAs = optarg; break;
            case 'o': options.outputDirectory = optarg; break;
            // The empty error marks this as a request for help: main then prints the usage to
            // stdout and exits with 0 instead of 2.
            case 'h': error.clear(); return false;
            case ':': error = std::string("the option '") + argv[optind - 1] + "' needs a value"; return false;
            default: error = std::string("unknown option '") + argv[optind - 1] + "'"; return false;
        }
    }
    // GNU getopt_long moves plain arguments behind the options, so optind is at the first of them
    // wherever it stood on the command line.
    if (optind < argc) {
        error = std::string("unexpected argument '") + argv[optind] + "'";
        return false;
    }
    if (options.levelDirectory.empty() || options.level.empty()) {
        error = "both a level folder (-d) and a level (-l) are needed";
        return false;
    }
    if (!options.outputDirectory.empty() && options.saveAs.empty()) {
        error = "an output folder (-o) needs a name to save as (-s)";
        return false;
    }
    return true;
}

// 0 when the level loaded, ran and (if asked) was saved; 1 otherwise.
inline int Run(const Options& options) {
    if (!KUTL::Path(options.levelDirectory).Exists()) {
        std::fprintf(stderr, "Error: the level folder '%s' does not exist.\n", options.levelDirectory.c_str());
        return 1;
    }
    enginetest::HeadlessOptions setup;
    // The lambda holds options by reference, which outlives the engine created in this function.
    setup.beforeGame = [&options](KENG::Engine& engine) {
        engine.m_launchOptions.levelDirectory = options.levelDirectory;
    };
    setup.firstLevel = options.level;
    enginetest::HeadlessEngine engine(setup);
    KENG::Game* game = engine->GetGame().Get();
    if (!game) {
        std::fprintf(stderr, "Error: the game could not be created.\n");
        return 1;
    }
    // The first frame loads the level (with a time step of 0).
    engine->Update(options.timeStep);
    // The current level's name tells whether the load worked. A level that is still pending was
    // not found and gets a message here; for another failure just the exit code is returned.
    if (game->m_currentLevel != options.level) {
        if (game->m_pendingLevel == options.level)
            std::fprintf(stderr, "Error: there is no level '%s' in '%s' (no %s\\%s.xml).\n", options.level.c_str(),
                         game->m_levelsFolder.c_str(), options.level.c_str(), options.level.c_str());
        return 1;
    }
    KENG::GameMode* mode = game->GetGameMode().Get();
    std::printf("Loaded level '%s': game mode %s, %u entities.\n", options.level.c_str(),
                mode ? mode->GetMeta()->GetName().c_str() : "(none)",
                static_cast<unsigned>(engine->m_entityMap.size()));
    for (long frame = 0; frame < options.frames; ++frame) engine->Update(options.timeStep);
    std::printf("Ran %ld frames of %g seconds: %u entities.\n", options.frames, static_cast<double>(options.timeStep),
                static_cast<unsigned>(engine->m_entityMap.size()));
    if (options.saveAs.empty()) return 0;

    const std::string folder = game->m_levelsFolder;
    // The folder is swapped for the save alone. The path to report has to be built before it is
    // restored, since it reads the same member: output folder "out" and name "Copy" give
    // out\Copy\Copy.xml.
    if (!options.outputDirectory.empty()) game->m_levelsFolder = options.outputDirectory + "\\";
    const bool saved = game->SaveLevel(options.saveAs);
    const std::string written = game->m_levelsFolder + options.saveAs + "\\" + options.saveAs + ".xml";
    game->m_levelsFolder = folder;
    if (!saved) return 1;
    std::printf("Saved the level as '%s' (%s).\n", options.saveAs.c_str(), win32::ToNativePath(written).c_str());
    return 0;
}

}  // namespace levelrun
