/*
 * Finds the compiler by walking the entries of PATH and registers the folder above its "bin" as a
 * registry default. A static initializer does this at start-up, and a later call repeats it with
 * the current PATH.
 */
#include "visualstudio/installation.h"

#include <unistd.h>

#include <vector>

#include "win32/environment.h"
#include "win32/registry.h"

namespace VisualStudioStandIn {

std::string FindCompilerPrefix() {
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size == 0) return {};
    std::vector<char> value(size);
    // The first call's size counts the terminating zero and this call's length does not; a
    // mismatch means the value was not read whole.
    if (GetEnvironmentVariableA("PATH", value.data(), size) + 1 != size) return {};
    const std::string path(value.data());
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        std::string folder = path.substr(start, end - start);
        // For the last entry this goes past path.size(), which ends the loop.
        start = end + 1;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos || folder.compare(slash + 1, std::string::npos, "bin") != 0) continue;
        // Keeps the slash: "/usr/bin" gives "/usr/".
        if (access((folder + "/g++").c_str(), X_OK) == 0) return folder.substr(0, slash + 1);
    }
    return {};
}

void RegisterInstallation() {
    const std::string prefix = FindCompilerPrefix();
    if (!prefix.empty()) win32::RegisterRegistryDefault(HKEY_LOCAL_MACHINE, kInstallKey, kInstallValue, prefix);
}

namespace {

// Its initializer is what runs the registration; the value itself carries no information.
const bool g_registered = [] {
    RegisterInstallation();
    return true;
}();

}  // namespace
}  // namespace VisualStudioStandIn
