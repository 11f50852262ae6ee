#pragma once
// Folder change notifications over inotify. The handle is signalled once
// something changed below the folder and stays so until re-armed.

#include "win32/kernelobject.h"
#include "win32/types.h"

#define FILE_NOTIFY_CHANGE_FILE_NAME 0x00000001
#define FILE_NOTIFY_CHANGE_DIR_NAME 0x00000002
#define FILE_NOTIFY_CHANGE_ATTRIBUTES 0x00000004
#define FILE_NOTIFY_CHANGE_SIZE 0x00000008
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x00000010
#define FILE_NOTIFY_CHANGE_CREATION 0x00000040

// INVALID_HANDLE_VALUE when the folder does not exist. With watchSubtree,
// folders created later are watched as well. Any filter watches creation,
// deletion, renames, writes and attribute changes: the caller rescans anyway.
HANDLE FindFirstChangeNotificationA(LPCSTR pathName, BOOL watchSubtree, DWORD notifyFilter);
// Re-arms: forgets the changes seen so far.
BOOL FindNextChangeNotification(HANDLE changeHandle);
BOOL FindCloseChangeNotification(HANDLE changeHandle);
