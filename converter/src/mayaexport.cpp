/*
 * Exports a Maya scene to FBX by running commands in Maya. The target path is quoted first, so a
 * name that cannot stand in a command is refused before the current scene is dropped.
 * ExportMayaToFbx returns true on failure, whereas QuoteCommandPath returns true on success.
 */
#include "mayaexport.h"

#include "consoleoutput.h"
#include "maya/mfileio.h"
#include "maya/mglobal.h"
#include "pathtext.h"

namespace {

bool Unquotable(unsigned char c) { return c == '"' || c < 0x20 || c == 0x7f; }

}  // namespace

// Doubles backslashes, so a\b becomes "a\\b" with the quotes included. On a refused character
// quoted keeps its old value, since it is set after the loop.
bool QuoteCommandPath(const std::string& path, std::string& quoted) {
    std::string text = "\"";
    for (char c : path) {
        if (Unquotable(static_cast<unsigned char>(c))) return false;
        if (c == '\\') text += '\\';
        text += c;
    }
    quoted = text + "\"";
    return true;
}

bool ExportMayaToFbx(const KUTL::Path& scene, const KUTL::Path& fbx) {
    const std::string scenePath = ToForwardSlashes(scene).m_path;
    const std::string fbxPath = ToForwardSlashes(fbx).m_path;
    std::string quoted;
    if (!QuoteCommandPath(fbxPath, quoted)) {
        std::string shown = fbxPath;
        for (char& c : shown) {
            if (Unquotable(static_cast<unsigned char>(c)) && c != '"') c = '?';
        }
        ConsoleOutput console;
        console.PrintError("Error: Cannot export to " + shown + ": the name holds a '\"' or a control character!", 1,
                           false);
        return true;
    }
    // Forcing a new scene discards unsaved changes, so the unforced open below does not stop on
    // them.
    MFileIO::newFile(true);
    if (!MFileIO::open(scenePath.c_str(), nullptr, false, MFileIO::kLoadDefault, false)) return true;
    const std::string commands[] = {
        "FBXExportTriangulate -v true", "FBXExportUpAxis Z",       "FBXExportTangents -v true",
        "FBXExportSmoothMesh -v true",  "FBXExportScaleFactor 1.0", "FBXExport -f " + quoted,
    };
    // The settings must precede FBXExport, which uses them; the first failing command ends the
    // run.
    for (const std::string& command : commands) {
        if (!MGlobal::executeCommand(command.c_str(), false, false)) return true;
    }
    return false;
}
