#pragma once
// A read-only registry. Values come from defaults that other stand-in layers
// register at start-up and from a settings file in the ".reg" text form,
// read on every open:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Key]
//   "ValueName"="text"        sets a string value ('\\' and '\"' escaped)
//   "ValueName"=-             removes a value
//   [-HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Key]   removes a key
//
// The file is named by the environment variable KELVO_REGISTRY_FILE, else
// $XDG_CONFIG_HOME/kelvo/registry.reg (or ~/.config/kelvo/registry.reg).
// Key and value names compare without regard to case.

#include <string>

#include "win32/types.h"

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

#define KEY_QUERY_VALUE 0x0001
#define KEY_READ 0x20019

#define REG_NONE 0
#define REG_SZ 1

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Copies a string value with its terminating zero. With data null, only the
// size is reported; ERROR_MORE_DATA (and the size needed) when it does not fit.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegCloseKey(HKEY key);

namespace win32 {
// A value the registry holds unless the settings file removes or replaces it.
void RegisterRegistryDefault(HKEY root, const std::string& subKey, const std::string& valueName,
                             const std::string& value);
// Test seams: the settings file to read instead of the one named above (empty
// restores it), forgetting every registered default, and a RegCloseKey that
// fails once.
void SetRegistryFile(const std::string& path);
void ClearRegistryDefaults();
void FailNextRegistryClose();
}  // namespace win32
