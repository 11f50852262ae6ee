/*
 * Keeps the current scene as nothing more than a file name in the shared state. Opening reads the
 * file once to prove that it can be read and then drops the result; the name is stored only after
 * success.
 */
#include "maya/mfileio.h"

#include <assimp/postprocess.h>

#include "mayastate.h"
#include "scenereader.h"
#include "win32/nativepath.h"

namespace {

MStatus NotInitialized() { return MStatus(MStatus::kFailure, "(kFailure): The library is not initialized"); }

}  // namespace

MStatus MFileIO::newFile(bool) {
    MayaStandIn::State& state = MayaStandIn::TheState();
    if (!state.m_initialized) return NotInitialized();
    state.m_sceneFile.clear();
    return MStatus();
}

MStatus MFileIO::open(const MString& fileName, const char*, bool, ReferenceMode, bool) {
    MayaStandIn::State& state = MayaStandIn::TheState();
    if (!state.m_initialized) return NotInitialized();
    // Cleared before the forced failure and the read, so either failure leaves the empty scene.
    state.m_sceneFile.clear();
    if (MayaStandIn::ShouldFail("MFileIO::open")) return MStatus(MStatus::kFailure);
    // Read once to know the scene can be read; the export reads it again
    // with its settings.
    MayaStandIn::SceneReader reader;
    std::string error;
    if (!reader.Read(win32::ToNativePath(fileName.asChar()), aiProcess_ValidateDataStructure, 1.0, error))
        return MStatus(MStatus::kFailure, "(kFailure): " + error);
    // Stored as given, not in native form; the export converts it again.
    state.m_sceneFile = fileName.asChar();
    return MStatus();
}

MString MFileIO::currentFile() { return MayaStandIn::TheState().m_sceneFile; }
