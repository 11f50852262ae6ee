#pragma once
// Absolute file names and the calendar clock.

#include "win32/types.h"

// The absolute name of a file as the Linux file system knows it (mapped like
// every file name, joined to the working folder when relative, '/' between
// its components). Returns its length, or the size needed (length + 1) when
// it does not fit, or 0 on failure. filePart, when given, points at the last
// component in buffer.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);

// Seconds since 1970 (UTC), also stored through time when it is not null.
int64_t _time64(int64_t* time);
