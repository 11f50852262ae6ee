#pragma once
// Commands run by the Maya library.

#include "maya/mstatus.h"

class MGlobal {
public:
    // Runs one command. Until the model export lands, the only command known is
    // loading the FBX plug-in, "loadPlugin fbxmaya.mll;"; every other command
    // fails, as does any command before MLibrary::initialize.
    static MStatus executeCommand(const MString& command, bool displayEnabled = false, bool undoEnabled = false);
};
