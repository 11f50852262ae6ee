#pragma once
// The one way generated levels are written (the content generators, test
// fixture writers): through the engine's own SaveLevel, so a level always
// matches the loader.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/leveldata.h"

namespace enginetest {

// Writes the engine's entities (made with CreateEntity, possibly not yet in
// the entity map) as the level name into folder\name\name.xml: every entity
// is tagged "serialize", the game's game-mode names and its one LevelData are
// set, one engine update lets the entities join the entity map, and SaveLevel
// writes with the game's level folder pointed at folder (restored after).
// False, with the reason on standard error, when the engine has no game or
// the file was not written.
bool WriteLevel(KENG::Engine& engine, const std::string& folder, const std::string& name,
                const std::vector<std::string>& gameModes, const KENG::LevelData& data);

}  // namespace enginetest
