#pragma once
// Start and end of the Maya library in a stand-alone program.

#include "maya/mstatus.h"

class MLibrary {
public:
    // Starts the library. Needs MAYA_LOCATION to name an existing folder (the
    // installation, see mayainstallation.h).
    static MStatus initialize(const char* applicationName, bool viewLicense = false);
    // Ends the library; with exitWhenDone the process ends with exitStatus
    // (standard streams flushed first).
    static void cleanup(int exitStatus = 0, bool exitWhenDone = true);
};
