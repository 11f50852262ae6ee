#include "mathexpect.h"
#include "spline.h"

#include <gtest/gtest.h>

using KMAT::Spline;
using KMAT::Vector3;

TEST(Spline, ControlPointsAreNewestFirst)
{
    Spline spline;
    EXPECT_TRUE(spline.dirty);
    EXPECT_EQ(spline.spacing, 25.0f);
    spline.AddControlPoint({1, 0, 0, 4});
    spline.AddControlPoint({2, 0, 0});
    spline.dirty = false;
    spline.AddControlPoint({3, 0, 0});
    EXPECT_TRUE(spline.dirty);
    ASSERT_EQ(spline.controlPoints.size(), 3u);
    EXPECT_EQ(spline.controlPoints[0]->position.x, 3.0f);
    EXPECT_EQ(spline.controlPoints[2]->position.x, 1.0f);
    EXPECT_EQ(spline.controlPoints[2]->position.w, 4.0f);
    EXPECT_VEC3_NEAR(spline.GetPointAtDistance(0.0f), 3, 0, 0, 0);
    EXPECT_TRUE(spline.samples.empty());  // distance 0 does not rebuild
}

TEST(Spline, ResampleUsesRepeatedEndPoints)
{
    struct Case
    {
        float end;
        std::vector<float> xs;
    } cases[] = {
        {100.0f, {0, 20.3125f, 50, 79.6875f, 100}},
        {49.0f, {0, 49}},  // m = 1: no interior samples
        {50.0f, {0, 25, 50}},
    };
    for (const Case& c : cases)
    {
        Spline spline;
        spline.AddControlPoint({c.end, 0, 0});
        spline.AddControlPoint({0, 0, 0});
        spline.Resample();
        EXPECT_FALSE(spline.dirty);
        ASSERT_EQ(spline.samples.size(), c.xs.size()) << c.end;
        for (size_t n = 0; n < c.xs.size(); ++n)
            EXPECT_VEC3_NEAR(spline.samples[n], c.xs[n], 0, 0, 1e-4f);
    }
}

TEST(Spline, GetPointAtDistanceWalksTheSamples)
{
    Spline spline;
    spline.AddControlPoint({100, 0, 0});
    spline.AddControlPoint({0, 0, 0});
    struct Case
    {
        float distance;
        float x;
    } cases[] = {{60, 60}, {250, 100}, {100, 100}, {-5, 0}, {10, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_VEC3_NEAR(spline.GetPointAtDistance(c.distance), c.x, 0, 0, 1e-4f);
    }
}

TEST(Spline, ZeroLengthSegmentsArePassedOver)
{
    Spline spline;
    spline.AddControlPoint({0, 30, 0});
    spline.AddControlPoint({0, 0, 0});
    spline.AddControlPoint({0, 0, 0});
    spline.Resample();
    ASSERT_GE(spline.samples.size(), 3u);
    EXPECT_VEC3_NEAR(spline.samples[1], 0, 0, 0, 0);
    EXPECT_VEC3_NEAR(spline.GetPointAtDistance(10), 0, 10, 0, 1e-4f);
}

TEST(Spline, SingleAndNoControlPoints)
{
    Spline empty;
    EXPECT_VEC3_NEAR(empty.GetPointAtDistance(0), 0, 0, 0, 0);
    EXPECT_VEC3_NEAR(empty.GetPointAtDistance(5), 0, 0, 0, 0);
    EXPECT_TRUE(empty.dirty);

    Spline single;
    single.AddControlPoint({1, 2, 3});
    single.Resample();
    EXPECT_TRUE(single.dirty);
    ASSERT_EQ(single.samples.size(), 1u);
    EXPECT_VEC3_NEAR(single.GetPointAtDistance(5), 1, 2, 3, 0);
}

TEST(Spline, DestructionEmptiesOtherPointersToControlPoints)
{
    KUTL::KelvoPointer<Spline::ControlPoint> kept;
    {
        Spline spline;
        spline.AddControlPoint({1, 2, 3});
        kept = spline.controlPoints[0];
    }
    EXPECT_EQ(kept.Get(), nullptr);
}
