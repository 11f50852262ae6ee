#pragma once
// Maya opens a scene and exports it as FBX with the converter's fixed
// settings: triangles, Z up, tangents, smoothed mesh, scale 1.

#include <string>

#include "path.h"

// Returns true when the export FAILED and false when the FBX file was
// written. Both paths are handed on with forward slashes. A scene that cannot
// be opened, a command that fails and an FBX path that cannot be quoted (see
// QuoteCommandPath) are failures; the last one is printed in red.
bool ExportMayaToFbx(const KUTL::Path& scene, const KUTL::Path& fbx);

// The path as a double-quoted command string ('\' escaped). False for a path
// holding a '"' or a control character, which could change the command.
bool QuoteCommandPath(const std::string& path, std::string& quoted);
