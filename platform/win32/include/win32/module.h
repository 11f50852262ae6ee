#pragma once
// The program's own file.

#include "win32/types.h"

typedef void* HMODULE;

// The executable's full path (module must be null). Returns its length, or
// size when it was cut to size - 1 characters, or 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
