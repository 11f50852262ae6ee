#include "maya/mglobal.h"

#include <string>

#include "mayastate.h"

MStatus MGlobal::executeCommand(const MString& command, bool, bool) {
    MayaStandIn::State& state = MayaStandIn::TheState();
    const std::string text = command.asChar();
    if (!state.m_initialized) return MStatus(MStatus::kFailure, "(kFailure): The library is not initialized");
    if (MayaStandIn::ShouldFail(text)) return MStatus(MStatus::kFailure);
    if (text == "loadPlugin fbxmaya.mll;") {
        state.m_pluginLoaded = true;
        return MStatus();
    }
    return MStatus(MStatus::kFailure, "(kFailure): Unknown command");
}
