#pragma once
// The front end's fixture: its levels and the pictures of its four screens
// (intro, title menu, lobby, results) in placeholder colours, written
// through the fixture-tree writer.

#include "gametest/fixturetree.h"

namespace gametest {

// The levels: "Intro" (["Intro"]); "Hangar" (["Lobby"]) with "ShipLight0"
// to "ShipLight3", each a PointLight (powers 0) and an Emitter;
// kBareHangarLevel (["Lobby"]) without them; "VeyMenu" (["ResultsMenu",
// "VeyMenu"]); kTitleLevel (["VeyMenu"]).
inline constexpr const char* kBareHangarLevel = "HangarWithoutLights";
inline constexpr const char* kTitleLevel = "TitleMenu";
bool WriteFrontEndLevels(FixtureTree& tree);

// The screens' pictures under Textures\ (and "__WHITE__.png" at the top),
// each in a colour of its own, at the sizes the screens lay out; the
// victory atlas "t_ui_victory_player" 256 x 128 (four 128 x 64 cells).
bool WriteFrontEndPictures(FixtureTree& tree);

// Both, the game's sound project and the source's shaders and fonts: a tree
// the front end runs on.
bool WriteFrontEndTree(FixtureTree& tree);

}  // namespace gametest
