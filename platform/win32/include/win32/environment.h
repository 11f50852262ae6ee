#pragma once
// The process environment. "Path" (in any case) is the variable PATH, with
// ';' between its entries instead of ':'.

#include "win32/types.h"

// Copies the value with its terminating zero and returns its length; when it
// does not fit, returns the size needed (length + 1) and copies nothing.
// 0 when the variable is not set (or empty).
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// Sets the variable, or removes it when value is null.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

namespace win32 {
// Test seam: makes reading or setting the named variable fail (both false
// clears it). Names compare as the calls do.
void SetEnvironmentFailure(const char* name, bool failGet, bool failSet);
void ClearEnvironmentFailures();
}  // namespace win32
