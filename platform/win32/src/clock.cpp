#include "win32/clock.h"

#include <time.h>

namespace {

int64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t ProcessStart() {
    static const int64_t start = MonotonicMilliseconds();
    return start;
}

// Read while the process initializes, before main (or earlier, by the first
// caller).
[[maybe_unused]] const int64_t g_processStart = ProcessStart();

}  // namespace

uint32_t GetProcessMilliseconds() { return static_cast<uint32_t>(MonotonicMilliseconds() - ProcessStart()); }
