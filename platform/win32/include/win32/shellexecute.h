#pragma once
// Showing a file in the desktop's viewer for its type.

#include "win32/types.h"

typedef void* HINSTANCE;

#define SW_SHOWNORMAL 1
#define SE_ERR_NOASSOC 31

// Only the operation "open" (or null) with a file and no parameters: starts
// the desktop's opener (xdg-open) detached, with the file (as the file system
// names it) as its one argument and never through a shell, when a display is
// present (DISPLAY or WAYLAND_DISPLAY) and CI is not set. The result is
// greater than 32 when the opener was started; SE_ERR_NOASSOC when there is
// no desktop to show the file on or the opener cannot be started; 2 (file
// not found) for a missing file.
HINSTANCE ShellExecuteA(void* window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCommand);

namespace win32 {
// Test seam: the program started in place of xdg-open (looked up on PATH as
// xdg-open is); null restores xdg-open.
void SetShellOpener(const char* program);
}  // namespace win32
