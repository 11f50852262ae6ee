#include "noise.h"
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr uint32_t kMultiplier = 8253729u;
constexpr uint32_t kIncrement = 2396403u;

// The state whose successor is `next` (the multiplier is odd, so it has an inverse).
uint32_t PreviousState(uint32_t next)
{
    uint32_t inverse = kMultiplier;
    for (int n = 0; n < 5; ++n)
        inverse *= 2u - kMultiplier * inverse;
    return (next - kIncrement) * inverse;
}
}

TEST(RandomFloat, FollowsTheGeneratorFormula)
{
    struct Case
    {
        uint32_t previous;
        uint32_t next;
        float value;
    } cases[] = {
        {0u, 2396403u, 4412.0f / 32767.0f},
        {PreviousState(32766u), 32766u, static_cast<float>(32766 / 32767.0)},
        {PreviousState(32767u * 5u), 32767u * 5u, 0.0f},
        {0xFFFFFFFFu, 0xFFFFFFFFu * kMultiplier + kIncrement, static_cast<float>(((0xFFFFFFFFu * kMultiplier + kIncrement) % 32767u) / 32767.0)},
    };
    for (const Case& c : cases)
    {
        KMAT::SetRandomState(c.previous);
        EXPECT_EQ(KMAT::RandomFloat(), c.value);
        EXPECT_EQ(KMAT::g_randomGenerator.state, c.next);
    }
}

TEST(RandomFloat, SeedsItselfFromTheClockOnFirstUse)
{
    KMAT::g_randomGenerator = {0u, false};
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    KMAT::RandomFloat();
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    EXPECT_TRUE(KMAT::g_randomGenerator.seeded);
    bool fromClock = false;
    for (uint32_t seconds = before; seconds <= after; ++seconds)
        fromClock = fromClock || KMAT::g_randomGenerator.state == seconds * kMultiplier + kIncrement;
    EXPECT_TRUE(fromClock);
}

TEST(RandomFloat, StaysBelowOne)
{
    KMAT::SetRandomState(PreviousState(32766u));
    EXPECT_LT(KMAT::RandomFloat(), 1.0f);
    KMAT::SetRandomState(12345u);
    for (int n = 0; n < 10000; ++n)
    {
        const float value = KMAT::RandomFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
}

TEST(Noise1D, InterpolatesTheTable)
{
    KMAT::SeedNoise(1234);
    const float t3 = KMAT::NoiseTableValue(3);
    const float t4 = KMAT::NoiseTableValue(4);
    EXPECT_FLOAT_EQ(KMAT::Noise1D(3.0f), t3);
    EXPECT_NEAR(KMAT::Noise1D(3.5f), (t3 + t4) / 2, 1e-6f);
    EXPECT_FLOAT_EQ(KMAT::Noise1D(259.0f), KMAT::Noise1D(3.0f));
    EXPECT_FLOAT_EQ(KMAT::Noise1D(259.5f), KMAT::Noise1D(3.5f));
    EXPECT_FLOAT_EQ(KMAT::Noise1D(-0.25f), KMAT::Noise1D(0.25f));
    EXPECT_FLOAT_EQ(KMAT::Noise1D(255.0f), KMAT::NoiseTableValue(255));
    EXPECT_TRUE(std::isfinite(KMAT::Noise1D(1e30f)));
}

TEST(Noise1D, TableHoldsUnitValuesAndDependsOnlyOnTheSeed)
{
    KMAT::SeedNoise(99);
    float first[256];
    bool varied = false;
    for (int n = 0; n < 256; ++n)
    {
        first[n] = KMAT::NoiseTableValue(n);
        ASSERT_GE(first[n], 0.0f);
        ASSERT_LE(first[n], 1.0f);
        varied = varied || first[n] != first[0];
    }
    EXPECT_TRUE(varied);

    KMAT::SeedNoise(100);
    bool differs = false;
    for (int n = 0; n < 256; ++n)
        differs = differs || KMAT::NoiseTableValue(n) != first[n];
    EXPECT_TRUE(differs);

    KMAT::SeedNoise(99);
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(KMAT::NoiseTableValue(n), first[n]);
}

TEST(Noise1D, SeedingLeavesTheCGeneratorAlone)
{
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    KMAT::SeedNoise(5);
    EXPECT_EQ(std::rand(), expected);
}
