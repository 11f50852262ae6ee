/*
 * Gives GoogleTest readable output and tolerance checks for the math types. The PrintTo overloads
 * format values in failure messages, the macros compare components one by one, and the Near
 * overloads feed both matrix sizes through a shared template. Near returns an AssertionResult, so
 * it belongs inside EXPECT_TRUE, which then prints the element that differed.
 */
#pragma once

#include "matrix3.h"
#include "matrix4.h"
#include "quaternion.h"
#include "vector3.h"

#include <gtest/gtest.h>

#include <ostream>

namespace KMAT
{
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Vector3.
inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << " | " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "(" << q.i << ", " << q.j << ", " << q.k << ", " << q.r << ")";
}
}

// Component-wise closeness of x, y, z (the fourth float is not compared).
#define EXPECT_VEC3_NEAR(actual, ex, ey, ez, tolerance)                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        const KMAT::Vector3 v_ = (actual);                                                                            \
        EXPECT_NEAR(v_.x, (ex), (tolerance)) << "x of " << #actual;                                                   \
        EXPECT_NEAR(v_.y, (ey), (tolerance)) << "y of " << #actual;                                                   \
        EXPECT_NEAR(v_.z, (ez), (tolerance)) << "z of " << #actual;                                                   \
    } while (0)

// Compares signs as well, so q and -q fail although they describe the same rotation. The argument
// is copied once into q_, which keeps an expression with side effects from running four times.
#define EXPECT_QUAT_NEAR(actual, ei, ej, ek, er, tolerance)                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        const KMAT::Quaternion q_ = (actual);                                                                         \
        EXPECT_NEAR(q_.i, (ei), (tolerance)) << "i of " << #actual;                                                   \
        EXPECT_NEAR(q_.j, (ej), (tolerance)) << "j of " << #actual;                                                   \
        EXPECT_NEAR(q_.k, (ek), (tolerance)) << "k of " << #actual;                                                   \
        EXPECT_NEAR(q_.r, (er), (tolerance)) << "r of " << #actual;                                                   \
    } while (0)

// N cannot be deduced from the arguments, so callers name both template parameters.
template <typename M, int N>
::testing::AssertionResult MatricesNear(const M& a, const M& b, float tolerance)
{
    // Stops at the first mismatch and reports it as row and column: n = 6 with N = 4 is element
    // (1, 2). A tolerance of 0 demands equal values, since the test is a strict greater-than.
    for (int n = 0; n < N * N; ++n)
        if (std::fabs(a.data[n] - b.data[n]) > tolerance)
            return ::testing::AssertionFailure()
                   << "element (" << n / N << ", " << n % N << "): " << a.data[n] << " vs " << b.data[n];
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const KMAT::Matrix4& a, const KMAT::Matrix4& b, float tolerance = 1e-5f)
{
    return MatricesNear<KMAT::Matrix4, 4>(a, b, tolerance);
}
inline ::testing::AssertionResult Near(const KMAT::Matrix3& a, const KMAT::Matrix3& b, float tolerance = 1e-5f)
{
    return MatricesNear<KMAT::Matrix3, 3>(a, b, tolerance);
}
