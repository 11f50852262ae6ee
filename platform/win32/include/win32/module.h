#pragma once
// The program's own file, and dynamic libraries (shared objects) loaded by
// path.

#include "win32/types.h"

typedef void* HMODULE;
// Cast to the symbol's own type before calling.
typedef void (*FARPROC)();

// The executable's full path (module must be null). Returns its length, or
// size when it was cut to size - 1 characters, or 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// Only a null name is known: the running program, whose exported symbols
// GetProcAddress then finds (a program linked without exports has none).
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Loads a shared object by path (Windows-style text mapped like every file
// name; a bare file name is taken from the working folder, never searched
// for), binding every symbol at once and keeping its own symbols to itself.
// Null when it cannot be loaded. Loading a path again returns the same module.
HMODULE LoadLibraryA(LPCSTR fileName);
// A symbol of the module, else null.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
