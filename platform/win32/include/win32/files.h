#pragma once
// File status, folder creation, copy and delete on Windows-style paths.

#include <cstdint>

#include "win32/types.h"

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000

// File status with a 32-bit size and a 64-bit modification time. glibc
// reserves the name st_mtime for a macro, hence the field names.
struct _stat64i32 {
    uint32_t st_mode = 0;
    uint32_t st_size = 0;          // bytes, clamped to 0xFFFFFFFF
    int64_t st_mtime_sec = 0;      // whole seconds since 1970
    int64_t st_mtime_nsec = 0;     // nanoseconds within that second
};

// 0 on success, -1 when the status cannot be read.
int _stat64i32(const char* path, struct _stat64i32* status);
// Makes one folder; 0 on success, -1 on failure (exists, missing parent, ...).
int _mkdir(const char* path);
// Copies a regular file with its modification time. Overwrites the destination
// unless failIfExists is set; copying a file onto itself fails. The bytes go to
// a sibling "<destination>.partial" that replaces the destination only once
// complete; on failure it is removed and the destination stays as it was.
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
// Deletes a file (not a folder).
BOOL DeleteFileA(LPCSTR fileName);
