#pragma once
// The game's levels, each from its row in the course table of
// gamelevels.cpp, written through the engine's own SaveLevel into the working
// folder's "Design\Level Design\Maps", from which the converter copies them
// into Resources/Levels.

#include <string>

namespace levelbuilder {

// Writes every game level as <maps folder>/<Name>/<Name>.xml; false with the
// reason on standard error. The same table gives the same bytes on every run.
bool WriteGameLevels(const std::string& mapsFolder);

}  // namespace levelbuilder
