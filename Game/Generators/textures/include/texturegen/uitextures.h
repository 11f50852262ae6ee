#pragma once
// The generator's tables of the game's textures, drawn procedurally as RGBA
// Photoshop documents into the working folder's Art/Assets, which the
// converter turns into Textures: the interface's (menus, intro, lobby, HUD,
// results; their words drawn from the game's font atlases) in UI, the
// particle sprites in Particles, and the plain white texture at the top.
// Frames with states are darker at rest, brighter and bordered when selected,
// a filled mark when checked.

#include <string>
#include <vector>

#include "texturegen/canvas.h"
#include "texturegen/fontatlas.h"

namespace texturegen {

// Below the working folder.
inline constexpr const char* kUiAssets = "Art/Assets/UI";
inline constexpr const char* kParticleAssets = "Art/Assets/Particles";
inline constexpr const char* kAssets = "Art/Assets";

struct UiTexture {
    std::string name;  // file name without extension
    int width;
    int height;
    void (*draw)(Canvas&, const Fonts&);
};

const std::vector<UiTexture>& UiTextures();        // Textures/UI
const std::vector<UiTexture>& ParticleSprites();   // Textures/Particles
const std::vector<UiTexture>& TopTextures();       // Textures

// Every word the textures draw, for the check that the atlases hold them.
const std::vector<std::string>& DrawnWords();

// Reads the fonts from resources/Fonts, writes every document of the tables
// below workingFolder (folders made first) and the white texture
// "__WHITE__.png" straight into resources; false with the reason in error.
bool WriteUiTextures(const std::string& workingFolder, const std::string& resources, std::string* error);

}  // namespace texturegen
