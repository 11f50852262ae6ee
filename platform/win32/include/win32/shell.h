#pragma once
// Special folders.

#include "win32/types.h"

#define CSIDL_PERSONAL 0x0005
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Only CSIDL_PERSONAL is known: the user's documents folder, from
// XDG_DOCUMENTS_DIR, then the user-dirs file, then $HOME/Documents. The path
// (at most MAX_PATH bytes with its NUL) goes into path; E_FAIL when it cannot
// be determined.
HRESULT SHGetFolderPathA(void* owner, int folder, HANDLE token, DWORD flags, LPSTR path);
