#include "mathexpect.h"
#include "quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using KMAT::Matrix4;
using KMAT::Quaternion;
using KMAT::Vector3;

namespace
{
Quaternion AxisAngle(const Vector3& axis, float angle)
{
    const Vector3 n = axis / axis.Length();
    const float s = std::sin(angle / 2);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2)};
}
}

TEST(Quaternion, DefaultIsIdentity)
{
    const Quaternion q;
    EXPECT_EQ(q.i, 0.0f);
    EXPECT_EQ(q.j, 0.0f);
    EXPECT_EQ(q.k, 0.0f);
    EXPECT_EQ(q.r, 1.0f);
}

TEST(Quaternion, HamiltonProductKeepsThisOnTheLeft)
{
    const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    EXPECT_QUAT_NEAR(i * j, 0, 0, 1, 0, 0);
    EXPECT_QUAT_NEAR(j * i, 0, 0, -1, 0, 0);
    EXPECT_QUAT_NEAR(k * k, 0, 0, 0, -1, 0);
    Quaternion q = AxisAngle({0, 1, 0}, 0.4f);
    q *= AxisAngle({0, 1, 0}, 0.6f);
    EXPECT_TRUE(q == AxisAngle({0, 1, 0}, 1.0f));
}

TEST(Quaternion, Normalize)
{
    struct Case
    {
        Quaternion in, out;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
        {{-1, -1, -1, -1}, {-0.5f, -0.5f, -0.5f, -0.5f}},
    };
    for (const Case& c : cases)
    {
        Quaternion q = c.in;
        q.Normalize();
        EXPECT_QUAT_NEAR(q, c.out.i, c.out.j, c.out.k, c.out.r, 1e-7f);
    }
}

TEST(Quaternion, EqualityTolerance)
{
    EXPECT_TRUE(Quaternion(0, 0, 0, 1) == Quaternion(0, 0, 0, 1.0000005f));
    EXPECT_FALSE(Quaternion(0, 0, 0, 1) == Quaternion(0, 0, 2e-6f, 1));
    EXPECT_TRUE(Quaternion(0, 0, 2e-6f, 1) != Quaternion(0, 0, 0, 1));
}

TEST(Quaternion, RotateDividesBySquaredLength)
{
    const Vector3 v(1, 2, 3, 5);
    EXPECT_VEC3_NEAR(Quaternion(0, 0, 0, 2).Rotate(v), 1, 2, 3, 1e-6f);

    const Quaternion quarterY = AxisAngle({0, 1, 0}, KMAT::HALF_PI);
    EXPECT_VEC3_NEAR(quarterY.Rotate({1, 0, 0}), 0, 0, -1, 1e-6f);
    EXPECT_VEC3_NEAR((quarterY * 3.0f).Rotate({1, 0, 0}), 0, 0, -1, 1e-6f);
    EXPECT_VEC3_NEAR(AxisAngle({0, 0, 1}, KMAT::HALF_PI).Rotate({1, 0, 0}), 0, 1, 0, 1e-6f);
}

TEST(Quaternion, ToMatrixAgreesWithRotateAndIgnoresLength)
{
    const Quaternion q = AxisAngle({1, -2, 0.5f}, 1.1f);
    const Matrix4 m = q.ToMatrix();
    EXPECT_TRUE(Near(m, (q * 4.0f).ToMatrix()));
    for (const Vector3& v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.3f, -2, 7)})
    {
        const Vector3 expected = q.Rotate(v);
        EXPECT_VEC3_NEAR(m.TransformPoint(v), expected.x, expected.y, expected.z, 1e-5f);
        EXPECT_NEAR(q.Rotate(v).Length(), v.Length(), 1e-5f);
    }
    EXPECT_TRUE(Near(AxisAngle({0, 1, 0}, 0.7f).ToMatrix(), Matrix4::RotationY(0.7f)));
}

TEST(Quaternion, FromAxesMapsLocalAxesOntoTheDirections)
{
    struct Case
    {
        Vector3 up, forward;
        bool keepUp;
        Vector3 expectedUp, expectedForward;
    } cases[] = {
        {{0, 1, 0}, {0, 0, 1}, true, {0, 1, 0}, {0, 0, 1}},      // identity, trace branch
        {{0, 2, 0}, {0, 1, 1}, true, {0, 1, 0}, {0, 0, 1}},      // forward rebuilt
        {{0, 1, 0}, {0, 0, -1}, true, {0, 1, 0}, {0, 0, -1}},    // half turn about Y
        {{0, -1, 0}, {0, 0, -1}, true, {0, -1, 0}, {0, 0, -1}},  // half turn about X
        {{0, -1, 0}, {0, 0, 1}, false, {0, -1, 0}, {0, 0, 1}},   // half turn about Z
        {{0, 0, 1}, {0, -1, 0}, true, {0, 0, 1}, {0, -1, 0}},    // Z up, looking along -Y
        {{0, 1, 0}, {0, 1, 1}, false, {0, std::sqrt(0.5f), -std::sqrt(0.5f)}, {0, std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const Case& c : cases)
    {
        Vector3 up = c.up, forward = c.forward;
        Quaternion q;
        q.FromAxes(up, forward, c.keepUp);
        EXPECT_VEC3_NEAR(up, c.expectedUp.x, c.expectedUp.y, c.expectedUp.z, 1e-6f);
        EXPECT_VEC3_NEAR(forward, c.expectedForward.x, c.expectedForward.y, c.expectedForward.z, 1e-6f);
        EXPECT_NEAR(q.LengthSquared(), 1.0f, 1e-5f);
        EXPECT_VEC3_NEAR(q.Rotate(Vector3::Up), up.x, up.y, up.z, 1e-5f);
        EXPECT_VEC3_NEAR(q.Rotate(Vector3::Forward), forward.x, forward.y, forward.z, 1e-5f);
    }
}

TEST(Quaternion, FromAxesClearsFourthFloatOfTheRebuiltArgument)
{
    Vector3 up(0, 1, 0, 8), forward(0, 0, 1, 9);
    Quaternion().FromAxes(up, forward, true);
    EXPECT_EQ(forward.w, 0.0f);
    EXPECT_EQ(up.w, 8.0f);
}

TEST(Quaternion, AddScaledVectorAndRotateByVector)
{
    Quaternion q;
    q.AddScaledVector({0, 0, 2}, 0.5f);
    EXPECT_QUAT_NEAR(q, 0, 0, 0.5f, 1, 0);

    Quaternion turned;
    turned.RotateByVector({0, KMAT::HALF_PI, 0});
    EXPECT_QUAT_NEAR(turned, 0, std::sin(KMAT::QUARTER_PI), 0, std::cos(KMAT::QUARTER_PI), 1e-6f);
    turned.RotateByVector({0, KMAT::HALF_PI, 0});
    EXPECT_TRUE(turned == AxisAngle({0, 1, 0}, KMAT::PI));
}

TEST(Quaternion, SlerpNegatesAFarTarget)
{
    const Quaternion from;
    Quaternion to(0, 0, -0.7071068f, -0.7071068f);
    const Quaternion half = Quaternion::Slerp(0.5f, from, to);
    EXPECT_QUAT_NEAR(to, 0, 0, 0.7071068f, 0.7071068f, 0);
    EXPECT_NEAR(half.LengthSquared(), 1.0f, 1e-6f);
    EXPECT_QUAT_NEAR(half, 0, 0, std::sin(KMAT::PI / 8), std::cos(KMAT::PI / 8), 1e-6f);
}

TEST(Quaternion, SlerpWeights)
{
    const float near = std::acos(0.99995f);  // dot 0.99995: linear weights
    const float far = 1.2f;
    struct Case
    {
        float angle, t;
    } cases[] = {{near, 0.0f}, {near, 0.3f}, {near, 1.0f}, {far, 0.0f}, {far, 0.25f}, {far, 1.0f}};
    for (const Case& c : cases)
    {
        const Quaternion from;
        Quaternion to(0, std::sin(c.angle), 0, std::cos(c.angle));
        const Quaternion result = Quaternion::Slerp(c.t, from, to);
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " t " << c.t);
        if (c.angle == near)
        {
            const Quaternion linear = from * (1 - c.t) + to * c.t;
            EXPECT_QUAT_NEAR(result, linear.i, linear.j, linear.k, linear.r, 1e-7f);
        }
        else
        {
            EXPECT_QUAT_NEAR(result, 0, std::sin(c.angle * c.t), 0, std::cos(c.angle * c.t), 1e-6f);
        }
    }
}
