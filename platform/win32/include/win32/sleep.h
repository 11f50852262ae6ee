#pragma once
// Suspends the calling thread.

#include "win32/types.h"

void Sleep(DWORD milliseconds);
