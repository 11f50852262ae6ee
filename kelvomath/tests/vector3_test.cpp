#include "mathexpect.h"
#include "vector3.h"
#include "vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using KMAT::Vector3;

namespace
{
bool BitEqual(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}
}

TEST(Vector3, CrossProductFollowsTheLibraryFrame)
{
    EXPECT_VEC3_NEAR(Vector3::Up.Cross(Vector3::Forward), 1, 0, 0, 0);
    EXPECT_VEC3_NEAR(Vector3::Forward.Cross(Vector3::Right), 0, 1, 0, 0);
    EXPECT_VEC3_NEAR(Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)), -3, 6, -3, 0);
}

TEST(Vector3, AxisConstantsHaveZeroFourthFloat)
{
    const Vector3 constants[] = {Vector3::Zero, Vector3::Right, Vector3::Up,  Vector3::Forward,
                                 Vector3::Left, Vector3::Down,  Vector3::Back};
    for (const Vector3& c : constants)
        EXPECT_EQ(c.w, 0.0f);
    EXPECT_VEC3_NEAR(Vector3::Left + Vector3::Right, 0, 0, 0, 0);
    EXPECT_VEC3_NEAR(Vector3::Down, 0, -1, 0, 0);
    EXPECT_VEC3_NEAR(Vector3::Back, 0, 0, -1, 0);
}

TEST(Vector3, ClampLength)
{
    struct Case
    {
        Vector3 in;
        float max;
        Vector3 out;
    } cases[] = {
        {{3, 4, 0}, 5, {3, 4, 0}},  // exactly at the limit: untouched
        {{6, 8, 0}, 5, {3, 4, 0}},
        {{0, 0, -10}, 2, {0, 0, -2}},
        {{1, 1, 1}, 100, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Vector3 v = c.in;
        v.ClampLength(c.max);
        EXPECT_VEC3_NEAR(v, c.out.x, c.out.y, c.out.z, 1e-6f);
    }
    Vector3 exact(3, 4, 0, 9);
    exact.ClampLength(5);
    EXPECT_TRUE(BitEqual(exact, Vector3(3, 4, 0, 9)));
}

TEST(Vector3, NormalizeReturnsLengthAndKeepsFourthFloat)
{
    Vector3 v(0, 3, 4, 7);
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    EXPECT_VEC3_NEAR(v, 0, 0.6f, 0.8f, 1e-7f);
    EXPECT_EQ(v.w, 7.0f);

    Vector3 zero;
    zero.Normalize();
    EXPECT_TRUE(std::isnan(zero.x));  // no guard, by contract
}

TEST(Vector3, AngleTo)
{
    struct Case
    {
        Vector3 a, b;
        float degrees;
    } cases[] = {
        {{1, 0, 0}, {2, 0, 0}, 0},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{0, 0, 3}, {0, 1, -1}, 135},
        // Cross product tiny but dot exactly 0: falls through to the general formula.
        {{0.001f, 0, 0}, {0, 0.001f, 0}, 90},
        // Cross product below the shortcut's threshold with a positive dot: reported as 0.
        {{1, 0, 0}, {1, 0.0005f, 0}, 0},
        // Nearly parallel: the rounded cosine exceeds 1, the angle is still 0, not NaN.
        {{-70.648819f, 99.8081055f, -39.5334854f}, {-211.948532f, 299.416168f, -118.605736f}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.AngleTo(c.b), c.degrees, 1e-3f) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
}

TEST(Vector3, RotateTowards)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        Vector3 from, target;
        float t;
        Vector3 out;
    } cases[] = {
        // 135 degrees away is handled as 90 away: half way is not of unit length.
        {{1, 0, 0}, {-1, 1, 0}, 0.5f, {0.20710678f, 0.5f, 0}},
        {{1, 0, 0}, {-1, 1, 0}, 1.0f, {-h, h, 0}},
        {{1, 0, 0}, {-1, 1, 0}, 3.0f, {-h, h, 0}},  // t clamped to 1
        {{2, 0, 0}, {0, 0, 5}, 0.5f, {h, 0, h}},
        {{1, 0, 0}, {1, 1, 0}, 0.5f, {std::cos(KMAT::PI / 8), std::sin(KMAT::PI / 8), 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " target " << c.target.x << "," << c.target.y);
        EXPECT_VEC3_NEAR(c.from.RotateTowards(c.target, c.t), c.out.x, c.out.y, c.out.z, 1e-6f);
    }

    // Nothing to turn: an exact copy, not normalized, fourth float included.
    const Vector3 v(2, 0, 0, 9);
    EXPECT_TRUE(BitEqual(v.RotateTowards({5, 0, 0}, 0.5f), v));
    EXPECT_TRUE(BitEqual(v.RotateTowards({0, 1, 0}, 0.0f), v));
    EXPECT_TRUE(BitEqual(v.RotateTowards({0, 1, 0}, -1.0f), v));
}

TEST(Vector3, RotateAboutAxis)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        Vector3 v, axis;
        float angle;
        Vector3 out;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, KMAT::HALF_PI, {0, 0, 1}},
        {{1, 0, 0}, {0, 7, 0}, KMAT::HALF_PI, {0, 0, 1}},  // axis length does not matter
        {{0, 1, 0}, {0, 0, 1}, KMAT::HALF_PI, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, KMAT::HALF_PI, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, KMAT::QUARTER_PI, {h, 0, h}},
        {{1, 2, 3}, {1, 2, 3}, 1.0f, {1, 2, 3}},  // along the axis: unchanged
    };
    for (const Case& c : cases)
        EXPECT_VEC3_NEAR(c.v.RotateAboutAxis(c.axis, c.angle), c.out.x, c.out.y, c.out.z, 1e-6f);

    const Vector3 v(1, 2, 3, 4);
    EXPECT_TRUE(BitEqual(v.RotateAboutAxis({0, 1, 0}, 5e-7f), v));

    for (float angle : {0.3f, 1.7f, -2.9f, 6.0f})
        EXPECT_NEAR(v.RotateAboutAxis({0.3f, -1, 2}, angle).Length(), v.Length(), 1e-5f) << angle;
}

TEST(Vector3, InequalityTolerance)
{
    struct Case
    {
        Vector3 a, b;
        bool differ;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1e-6f}, true},  // a difference equal to the tolerance is not below it
        {{0, 0, 0}, {0, 0, 5e-7f}, false},
        {{1, 2, 3}, {1, 2.00001f, 3}, true},
        {{1, 2, 3, 0}, {1, 2, 3, 99}, false},  // the fourth float is not compared
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a != c.b, c.differ) << c.a.z << " vs " << c.b.z;
        EXPECT_EQ(c.a == c.b, !c.differ);
    }
}

TEST(Vector4, DefaultIsHomogeneousOrigin)
{
    const KMAT::Vector4 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_FLOAT_EQ(KMAT::Vector4(1, 2, 3, 4).Dot({1, 1, 1, 1}), 10.0f);
}
