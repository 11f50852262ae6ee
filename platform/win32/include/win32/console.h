#pragma once
// The process console. On Linux the standard streams are left as they are:
// allocating only records that a console is open, and the title is shown
// only when standard output is a terminal.

#include "win32/types.h"

// FALSE when a console is already allocated.
BOOL AllocConsole();
// FALSE when none is allocated.
BOOL FreeConsole();
// FALSE without an allocated console.
BOOL SetConsoleTitleW(LPCWSTR title);
