/*
 * Runs a command text in steps that stop at the first failure: library started, no forced failure,
 * text split, command known. Loading the plug-in sets a flag in the shared state, and the FBX
 * commands are refused until it is set. The setting commands change the export settings in that
 * state, which a later FBXExport reads, so settings must come before the export they are for.
 */
#include "maya/mglobal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "commandwords.h"
#include "mayastate.h"
#include "sceneexport.h"

namespace {

MStatus Failure(const std::string& reason) { return MStatus(MStatus::kFailure, "(kFailure): " + reason); }

// "<command> -v true|false"
MStatus SetFlag(const std::vector<std::string>& words, bool& setting) {
    // words[0] is the command name, so three words means name, -v and value; the value is
    // case-sensitive and a bad one leaves the setting unchanged.
    if (words.size() != 3 || words[1] != "-v") return Failure(words[0] + " takes -v true or -v false");
    if (words[2] == "true") setting = true;
    else if (words[2] == "false") setting = false;
    else return Failure(words[0] + ": invalid value " + words[2]);
    return MStatus();
}

MStatus RunExportCommand(const std::vector<std::string>& words, MayaStandIn::State& state) {
    const std::string& name = words[0];
    MayaStandIn::ExportSettings& settings = state.m_export;
    if (name == "FBXExportTriangulate") return SetFlag(words, settings.m_triangulate);
    if (name == "FBXExportTangents") return SetFlag(words, settings.m_tangents);
    if (name == "FBXExportSmoothMesh") return SetFlag(words, settings.m_smoothMesh);
    if (name == "FBXExportUpAxis") {
        if (words.size() == 2 && strcasecmp(words[1].c_str(), "y") == 0) settings.m_upAxis = 1;
        else if (words.size() == 2 && strcasecmp(words[1].c_str(), "z") == 0) settings.m_upAxis = 2;
        else return Failure("FBXExportUpAxis takes y or z");
        return MStatus();
    }
    if (name == "FBXExportScaleFactor") {
        if (words.size() != 2) return Failure("FBXExportScaleFactor takes one number");
        char* end = nullptr;
        errno = 0;
        const double factor = std::strtod(words[1].c_str(), &end);
        // The whole word must be a number: "10cm" leaves end at the c and is refused, as are text
        // with no number, nan, infinity, zero, negatives and values out of range such as 1e999,
        // which sets errno.
        if (errno != 0 || end == words[1].c_str() || *end != '\0' || !std::isfinite(factor) || factor <= 0.0)
            return Failure("FBXExportScaleFactor: invalid factor " + words[1]);
        settings.m_scaleFactor = factor;
        return MStatus();
    }
    if (name == "FBXExport") {
        if (words.size() != 3 || words[1] != "-f" || words[2].empty()) return Failure("FBXExport takes -f \"<file>\"");
        std::string error;
        if (!MayaStandIn::ExportScene(state, words[2], error)) return Failure(error);
        return MStatus();
    }
    return Failure("Unknown command " + name);
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, bool, bool) {
    MayaStandIn::State& state = MayaStandIn::TheState();
    const std::string text = command.asChar();
    if (!state.m_initialized) return Failure("The library is not initialized");
    // The raw text is compared before it is split, so a forced failure must match the command
    // exactly, spaces and ';' included.
    if (MayaStandIn::ShouldFail(text)) return MStatus(MStatus::kFailure);
    std::vector<std::string> words;
    std::string error;
    if (!MayaStandIn::SplitCommand(text, words, error)) return Failure(error);
    if (words.empty()) return Failure("No command");
    if (words.size() == 2 && words[0] == "loadPlugin" && words[1] == "fbxmaya.mll") {
        state.m_pluginLoaded = true;
        return MStatus();
    }
    if (words[0].rfind("FBX", 0) == 0 && state.m_pluginLoaded) return RunExportCommand(words, state);
    return Failure("Unknown command " + words[0]);
}
