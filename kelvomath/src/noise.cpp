#include "noise.h"

#include "mathconstants.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace KMAT
{
namespace
{
float g_noiseTable[256];
bool g_noiseSeeded = false;

// Linear congruential generator with 15-bit output (0..32767), so the table values
// divided by 32767 stay within [0, 1] whatever the C library's RAND_MAX.
class FifteenBitGenerator
{
public:
    explicit FifteenBitGenerator(unsigned seed) : m_state(seed) {}

    unsigned Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state / 65536u) % 32768u;
    }

private:
    uint32_t m_state;
};

void EnsureSeeded()
{
    if (!g_noiseSeeded)
        SeedNoise(static_cast<int>(std::time(nullptr)));
}
}

void SeedNoise(int seed)
{
    FifteenBitGenerator generator(static_cast<unsigned>(seed));
    for (float& value : g_noiseTable)
        value = static_cast<float>(generator.Next() / 32767.0);
    g_noiseSeeded = true;
}

float Noise1D(float x)
{
    EnsureSeeded();
    // Truncation toward zero; the clamp keeps the conversion defined for huge inputs,
    // where floats hold whole numbers anyway.
    const double truncated = std::trunc(static_cast<double>(x));
    const int64_t i = truncated >= 9.0e18 ? INT64_C(9000000000000000000)
                      : truncated <= -9.0e18 ? -INT64_C(9000000000000000000)
                                             : static_cast<int64_t>(truncated);
    const float a = g_noiseTable[i & 255];
    const float b = g_noiseTable[(i + 1) & 255];
    const float f = static_cast<float>(static_cast<double>(x) - static_cast<double>(i));
    const float w = (std::cos(f * PI + PI) + 1.0f) / 2.0f;
    return a + w * (b - a);
}

float NoiseTableValue(int index)
{
    EnsureSeeded();
    return g_noiseTable[index & 255];
}
}
