#pragma once
// The generator's table: the sandbox's scenes and the Photoshop documents
// their materials name, written into a working folder in the converter's
// layout (Art\Assets\Sandbox). Later models join the table.

#include <string>
#include <vector>

#include "modelgen/scene.h"

namespace modelgen {

// The folder below the working folder that holds the sandbox's sources.
extern const char* const kSandboxAssets;  // "Art/Assets/Sandbox"

const std::vector<Scene>& SandboxScenes();

// Writes every scene ("<name>.mb", an OBJ scene's ".mtl" beside it) and every
// texture document below <working folder>/Art/Assets/Sandbox; false with the
// reason in error at the first file that cannot be written.
bool WriteSandboxModels(const std::string& workingFolder, std::string* error);

}  // namespace modelgen
