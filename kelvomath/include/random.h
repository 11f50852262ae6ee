#pragma once

#include <cstdint>
#include <ctime>

namespace KMAT
{
// The process-wide generator behind RandomFloat; every inline copy shares it.
struct RandomGenerator
{
    uint32_t state;
    bool seeded;
};

extern RandomGenerator g_randomGenerator;

// Next value in [0, 1): at most 32766 / 32767. Seeds itself from the clock on first use.
inline float RandomFloat()
{
    RandomGenerator& generator = g_randomGenerator;
    if (!generator.seeded)
    {
        generator.state = static_cast<uint32_t>(std::time(nullptr));
        generator.seeded = true;
    }
    generator.state = generator.state * 8253729u + 2396403u;
    return static_cast<float>((generator.state % 32767u) / 32767.0);
}

// Puts the generator into a known state (marks it seeded), for reproducible runs.
inline void SetRandomState(uint32_t state)
{
    g_randomGenerator.state = state;
    g_randomGenerator.seeded = true;
}
}
