#pragma once
// The record filled from the game program's command line, held in the engine.

#include <cstdint>
#include <string>

#include "path.h"

namespace KENG {

struct LaunchOptions {
    bool openEditor = false;
    bool fullscreen = false;
    bool customResolution = false;
    uint32_t height = 0;
    uint32_t width = 0;
    bool muteMusic = false;
    bool mute = false;
    std::string loadLevel;
    bool startBeep = false;
    int64_t converterProcess = 0;
    KUTL::Path levelDirectory;
    bool openConsole = false;
};

}  // namespace KENG
