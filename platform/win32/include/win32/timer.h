#pragma once
// High-resolution performance counter over the monotonic clock.

#include "win32/types.h"

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER;

// Current counter value: nanoseconds of CLOCK_MONOTONIC. Never goes backwards.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
// Counts per second of QueryPerformanceCounter (1e9).
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
