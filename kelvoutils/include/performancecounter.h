#pragma once
// The high-resolution counter the profiler and the engine's timings read, and
// the process-wide counter frequency.

#include <cstdint>

namespace KUTL::Performance {

// The counter now.
int64_t ReadCounter();

// Reads the counter frequency into the process-wide value (the engine does
// this when it is constructed) and returns it.
int64_t ReadCounterFrequency();
// The process-wide frequency; read on first use when nobody has read it yet.
int64_t GetCounterFrequency();

// Seconds since the given counter value.
float GetElapsedSeconds(int64_t startCounter);

// Replaces the counter and its frequency (tests); null restores the platform's.
// The process-wide frequency is read again from the new source.
using CounterFunction = int64_t (*)();
void SetCounterSource(CounterFunction counter, CounterFunction frequency);

}  // namespace KUTL::Performance
