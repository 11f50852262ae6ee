// The registry settings file, read for every key and value query.

#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "maya/mayainstallation.h"
#include "win32/registry.h"

namespace {

// Makes the input the registry file, then opens three keys under HKEY_LOCAL_MACHINE in turn and
// asks each one that opens for a value twice, first into a 64-byte buffer and then with no buffer
// for its size.
void Query(const char* key, const char* value) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
    char buffer[64];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    size = 0;
    RegQueryValueExA(handle, value, nullptr, &type, nullptr, &size);
    RegCloseKey(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file has to be set before the first query, which reads from it.
    win32::SetRegistryFile(fuzzsupport::WriteInput("registry.reg", data, size));
    Query(MayaStandIn::kInstallKey, MayaStandIn::kInstallValue);
    Query("SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir");
    Query("SOFTWARE", "");
    return 0;
}
