/*
 * Switches the shared state between started and ended; scene and command calls are refused unless
 * the flag set here is on. Starting checks its conditions first and sets the flag last, so a
 * failed start changes nothing in that state.
 */
#include "maya/mlibrary.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "mayastate.h"

MStatus MLibrary::initialize(const char* applicationName, bool) {
    MayaStandIn::State& state = MayaStandIn::TheState();
    if (MayaStandIn::ShouldFail("MLibrary::initialize"))
        return MStatus(MStatus::kFailure, "(kFailure): Unexpected Internal Failure");
    if (!applicationName || !*applicationName) return MStatus(MStatus::kInvalidParameter);
    const char* location = std::getenv("MAYA_LOCATION");
    if (!location || !*location) return MStatus(MStatus::kFailure, "(kFailure): MAYA_LOCATION is not set");
    struct stat status {};
    if (stat(location, &status) != 0 || !S_ISDIR(status.st_mode))
        return MStatus(MStatus::kFailure, "(kFailure): MAYA_LOCATION does not name the installation folder");
    state.m_initialized = true;
    return MStatus();
}

void MLibrary::cleanup(int exitStatus, bool exitWhenDone) {
    MayaStandIn::State& state = MayaStandIn::TheState();
    state.m_initialized = false;
    state.m_pluginLoaded = false;
    state.m_sceneFile.clear();
    // Export settings return to their defaults, so a new start does not inherit them; forced
    // failures and damaged exports stay set.
    state.m_export = MayaStandIn::ExportSettings();
    if (!exitWhenDone) return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(exitStatus);
}
