#pragma once
// The generator's table of the game's models: low-poly scenes of named nodes,
// nested by the paths the game looks up, and the Photoshop documents of their
// materials, written into the working folder's Art/Assets (the converter keeps
// that folder as Models, Shapes and Textures). Scenes that need the
// transparency flag are OBJ with an opacity texture, and so flat.

#include <string>
#include <vector>

#include "modelgen/scene.h"

namespace modelgen {

// The folder below the working folder that holds the game's sources.
extern const char* const kGameAssets;  // "Art/Assets"

const std::vector<Scene>& GameScenes();

// True when a material of the scene names an opacity texture: its model is
// drawn transparent.
bool IsTransparent(const Scene& scene);

// Writes every scene of the table and every document its materials name into
// <working folder>/Art/Assets; false with the reason in error.
bool WriteGameModels(const std::string& workingFolder, std::string* error);

// The course demo's mesh, which the game reads itself (vertices and triangles
// only, Y up): a low-poly rabbit of boxes, written as OBJ text at path.
bool WriteBunny(const std::string& path, std::string* error);

}  // namespace modelgen
