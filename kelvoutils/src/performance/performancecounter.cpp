/*
 * Measures elapsed time with a replaceable tick counter and frequency, using the platform's
 * performance counter by default. The frequency is cached, and SetCounterSource reads it again so
 * that ticks of a new source are not divided by the old rate.
 */
#include "performancecounter.h"

#include "win32/timer.h"

namespace KUTL::Performance {
namespace {

int64_t PlatformCounter() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t PlatformFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

CounterFunction g_counter = &PlatformCounter;
CounterFunction g_frequency = &PlatformFrequency;
int64_t g_counterFrequency = 0;

}  // namespace

int64_t ReadCounter() { return g_counter(); }

int64_t ReadCounterFrequency() {
    g_counterFrequency = g_frequency();
    return g_counterFrequency;
}

int64_t GetCounterFrequency() {
    if (g_counterFrequency <= 0) ReadCounterFrequency();
    return g_counterFrequency;
}

float GetElapsedSeconds(int64_t startCounter) {
    const int64_t frequency = GetCounterFrequency();
    if (frequency <= 0) return 0.0f;
    // Subtracting as integers first keeps small differences between large counts exact; 5000 ticks
    // at 10000 per second give 0.5.
    return static_cast<float>(static_cast<double>(ReadCounter() - startCounter) / static_cast<double>(frequency));
}

void SetCounterSource(CounterFunction counter, CounterFunction frequency) {
    // A null function brings the platform's own back.
    g_counter = counter ? counter : &PlatformCounter;
    g_frequency = frequency ? frequency : &PlatformFrequency;
    ReadCounterFrequency();
}

}  // namespace KUTL::Performance
