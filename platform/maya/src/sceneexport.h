#pragma once
// The FBX export of the current scene with the export settings.

#include <string>

#include "mayastate.h"

namespace MayaStandIn {

// The importer's post-processing steps that carry out the settings.
unsigned PostProcessingOf(const ExportSettings& settings);

// Reads the current scene file (none after newFile: an empty scene) with the
// settings applied and writes it as binary FBX at the path (Windows-style
// text mapped to the file system). False with the reason in error.
bool ExportScene(const State& state, const std::string& fbxPath, std::string& error);

}  // namespace MayaStandIn
