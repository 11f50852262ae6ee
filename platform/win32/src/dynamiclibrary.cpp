#include <dlfcn.h>

#include <string>

#include "win32/module.h"
#include "win32/nativepath.h"

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName) return nullptr;
    // The program's handle holds no reference: closing it is not needed.
    return dlopen(nullptr, RTLD_NOW);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !*fileName) return nullptr;
    std::string path = win32::ToNativePath(fileName);
    // dlopen searches the library path for names without a '/'.
    if (path.find('/') == std::string::npos) path = "./" + path;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!module || !procName) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, procName));
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? TRUE : FALSE; }
