#include "maya/mayainstallation.h"

#include "mayastate.h"
#include "win32/module.h"
#include "win32/registry.h"

namespace MayaStandIn {

State& TheState() {
    static State state;
    return state;
}

bool ShouldFail(const std::string& call) { return TheState().m_failingCalls.count(call) != 0; }

std::string InstallFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return {};
    std::string folder(path, length);
    folder.erase(folder.find_last_of('/') + 1);
    return folder;
}

void FailCall(const std::string& call) { TheState().m_failingCalls.insert(call); }
void DamageExports() { TheState().m_damageExports = true; }
void ClearFaults() {
    TheState().m_failingCalls.clear();
    TheState().m_damageExports = false;
}
bool IsInitialized() { return TheState().m_initialized; }
bool IsPluginLoaded() { return TheState().m_pluginLoaded; }

namespace {

// Installing the library registers its folder, so a program that looks it up
// in the registry finds it without further set-up.
const bool g_registered = [] {
    const std::string folder = InstallFolder();
    if (!folder.empty()) win32::RegisterRegistryDefault(HKEY_LOCAL_MACHINE, kInstallKey, kInstallValue, folder);
    return true;
}();

}  // namespace
}  // namespace MayaStandIn
