#pragma once
// Where the stand-in compiler installation says it is: the prefix of the g++
// found on PATH (the folder above its "bin" folder), registered at start-up as
// the value "11.0" of HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\VisualStudio\SxS\VC7.

#include <string>

namespace VisualStudioStandIn {

inline constexpr const char* kInstallKey = "SOFTWARE\\Microsoft\\VisualStudio\\SxS\\VC7";
inline constexpr const char* kInstallValue = "11.0";

// The prefix with a trailing '/', e.g. "/usr/" for /usr/bin/g++; empty when
// no PATH entry named "bin" holds an executable g++.
std::string FindCompilerPrefix();
// Registers the prefix (nothing when it is empty); the library does this once
// before main.
void RegisterInstallation();

}  // namespace VisualStudioStandIn
