#pragma once
// Counters and times of the device's frames. Times are in seconds.

#include <cstdint>

namespace KelvoGFX {

struct FrameStatistics {
    int drawCalls = 0;      // this frame's indexed draws
    int peakDrawCalls = 0;  // largest frame value so far
    int particles = 0;      // particles placed for drawing this frame
    int counterA = 0;
    int counterB = 0;
    int resources = 0;      // resource lookups of the last frame
    float phaseTimes[3] = {0.0f, 0.0f, 0.0f};
    float presentTime = 0.0f;  // the last Present call
    float frameTime = 0.0f;    // between the last two updates
    int64_t lastUpdate = 0;    // performance counter value
    // Per phase time and then the present time: the running sum of the time,
    // then the running sum of its share of the frame time.
    float sums[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int frames = 0;
};

}  // namespace KelvoGFX
