#pragma once
// Where the stand-in Maya library says it is installed, and the test seam that
// makes its calls fail.

#include <string>

namespace MayaStandIn {

// The registry key and value under HKEY_LOCAL_MACHINE that name the
// installation folder.
inline constexpr const char* kInstallKey = "SOFTWARE\\Autodesk\\Maya\\2014\\Setup\\InstallPath";
inline constexpr const char* kInstallValue = "MAYA_INSTALL_LOCATION";

// The folder the library registers as its installation at start-up: the
// folder of the running program, with a trailing '/'.
std::string InstallFolder();

// Makes the named call fail until ClearFaults: "MLibrary::initialize",
// "MFileIO::open", or a command text for MGlobal::executeCommand.
void FailCall(const std::string& call);
// Until ClearFaults, FBXExport reports success but leaves a file cut short
// that no FBX reader accepts.
void DamageExports();
void ClearFaults();
bool IsInitialized();
bool IsPluginLoaded();

}  // namespace MayaStandIn
