/*
 * Reads Maya's install folder from the registry and sets Path and MAYA_LOCATION for this process,
 * so it has to run before Maya is initialised. The first step that fails prints its message and
 * returns false.
 */
#include "mayaenvironment.h"

#include <string>

#include "consoleoutput.h"
#include "maya/mayainstallation.h"
#include "win32/environment.h"
#include "win32/registry.h"

namespace {

constexpr size_t kMaxPathVariable = 2048;

bool Fail(ConsoleOutput& console, const char* message) {
    console.Print(message, kBrightRed);
    return false;
}

}  // namespace

bool SetUpMayaEnvironment(ConsoleOutput& console) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MayaStandIn::kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return Fail(console, "Error: Could not get Maya registry key!\n");
    char location[MAX_PATH] = {};
    DWORD size = sizeof location;
    const LONG read = RegQueryValueExA(key, MayaStandIn::kInstallValue, nullptr, nullptr,
                                       reinterpret_cast<LPBYTE>(location), &size);
    // A registry string need not end in a null, so the last byte is forced to one.
    location[sizeof location - 1] = '\0';
    if (read != ERROR_SUCCESS) {
        RegCloseKey(key);
        return Fail(console, "Error: Could not get Maya registry value!\n");
    }
    if (RegCloseKey(key) != ERROR_SUCCESS) return Fail(console, "Error getting Maya path from registry!\n");

    // With size 0 the call returns the length including the null, and the second call the length
    // without it: C:\a gives 5, then 4. A length not below needed means the variable grew in
    // between.
    const DWORD needed = GetEnvironmentVariableA("Path", nullptr, 0);
    std::string path(needed, '\0');
    const DWORD length = needed ? GetEnvironmentVariableA("Path", path.data(), needed) : 0;
    if (length == 0 || length >= needed) return Fail(console, "Could not get environment path!\n");
    path.resize(length);

    // bin is joined on directly, so location must end in a separator. It goes in front so that
    // Maya's folder is searched before the others.
    const std::string appended = std::string(location) + "bin;" + path;
    if (appended.size() >= kMaxPathVariable)
        return Fail(console, "Could not set appended environment path, maximum size exceeded!\n");
    if (!SetEnvironmentVariableA("Path", appended.c_str())) return Fail(console, "Could not set environment path!\n");
    if (!SetEnvironmentVariableA("MAYA_LOCATION", location))
        return Fail(console, "Could not set Maya location environment variable!\n");
    return true;
}
