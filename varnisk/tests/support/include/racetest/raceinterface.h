#pragma once
// The race fixture's pictures and start rails: what the race's overlay, its
// white fade, its pause menu and the engine's menus show, and the two rail
// chains its start camera rides and looks along.

namespace KENG {
class Engine;
}

namespace gametest {
class FixtureTree;
}

namespace racetest {

inline constexpr const char* kStartRail = "start_seq_mesa_0";
inline constexpr const char* kStartLookAtRail = "start_seq_mesa_look_at_0";

// In the tree's resources: "__WHITE__.png" at the root, and in Textures\UI
// the overlay's pictures (the ship light 256 x 256), the pause menu's (the
// backdrop 256 x 128, the button labels 512 x 192, the help and credits
// pages) and the option and exit menus'; in Fonts the overlay's font
// "Opificio" and the game's "MeiryoUI". False, with the reason on standard
// error, when one was not written.
bool WriteRaceInterface(gametest::FixtureTree& tree);

// The rail entities of both chains, two rails each, made in engine before
// it writes the race level: the ridden chain comes down from behind and
// above toward the finish line, the looked-at one runs along the track.
void MakeStartRails(KENG::Engine& engine);

}  // namespace racetest
