#pragma once
// The process clock (the calendar time is _time64, win32/fullpath.h).

#include <cstdint>

// Milliseconds of the monotonic clock since the process started (its static
// initialization); never goes backwards. In place of the C library's clock(),
// which counts processor time here.
uint32_t GetProcessMilliseconds();
