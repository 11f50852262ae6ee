#pragma once
// The sandbox's menus over its level: O opens the options page, Escape the
// exit confirmation, whose confirm ends the program (a quit message); each
// only while no menu is open, which then reads the keys itself. And the
// printing option's line for the game's volumes, whenever they change:
//   "frame 40: music volume 0, effects volume 1"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "systems/inputsystem.h"

namespace sandbox {

// Opens a menu for the keys triggered in the update just run.
void OpenMenus(KENG::Engine& engine, const KENG::Input& input);

class VolumePrinter {
public:
    // The lines of the update just run, numbered frame: none while the
    // volumes stay as they were at the first call.
    std::vector<std::string> TakeLines(const KENG::Game& game, long frame);

private:
    bool m_started = false;
    float m_music = 0.0f;
    float m_effects = 0.0f;
};

}  // namespace sandbox
