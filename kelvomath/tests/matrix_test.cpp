#include "mathexpect.h"
#include "matrix3.h"
#include "matrix4.h"
#include "quaternion.h"

#include <gtest/gtest.h>

#include <cstring>

using KMAT::Matrix3;
using KMAT::Matrix4;
using KMAT::Vector3;

TEST(Matrix4, ProductAppliesTheRightOperandFirst)
{
    const Matrix4 m = Matrix4::Translation(1, 2, 3) * Matrix4::Scale(2, 2, 2);
    EXPECT_VEC3_NEAR(m.TransformPoint({1, 0, 0}), 3, 2, 3, 0);
    EXPECT_VEC3_NEAR(m.TransformDirection({1, 0, 0}), 2, 0, 0, 0);

    Matrix4 inPlace = Matrix4::Translation(1, 2, 3);
    inPlace *= Matrix4::Scale(2, 2, 2);
    EXPECT_TRUE(Near(inPlace, m, 0));

    const KMAT::Vector4 p = m * KMAT::Vector4(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.w, 1);
}

TEST(Matrix4, RotationYAndTranspose)
{
    const Matrix4 r = Matrix4::RotationY(KMAT::HALF_PI);
    EXPECT_VEC3_NEAR(r.TransformPoint({0, 0, 1}), 1, 0, 0, 1e-6f);
    EXPECT_VEC3_NEAR(r.TransformPoint({1, 0, 0}), 0, 0, -1, 1e-6f);

    Matrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    m.Transpose();
    EXPECT_EQ(m(0, 1), 4.0f);
    EXPECT_EQ(m(3, 0), 3.0f);
    EXPECT_EQ(m(2, 2), 10.0f);
    EXPECT_TRUE(Near(m.Transpose(), Matrix4(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), 0));
}

TEST(Matrix4, RotationsAboutXAndZAreRightHanded)
{
    // A quarter turn about X takes +Y to +Z; about Z it takes +X to +Y.
    const Matrix4 x = Matrix4::RotationX(KMAT::HALF_PI);
    EXPECT_VEC3_NEAR(x.TransformDirection({0, 1, 0}), 0, 0, 1, 1e-6f);
    EXPECT_VEC3_NEAR(x.TransformDirection({0, 0, 1}), 0, -1, 0, 1e-6f);
    EXPECT_VEC3_NEAR(x.TransformDirection({1, 0, 0}), 1, 0, 0, 1e-6f);
    const Matrix4 z = Matrix4::RotationZ(KMAT::HALF_PI);
    EXPECT_VEC3_NEAR(z.TransformDirection({1, 0, 0}), 0, 1, 0, 1e-6f);
    EXPECT_VEC3_NEAR(z.TransformDirection({0, 1, 0}), -1, 0, 0, 1e-6f);
    EXPECT_VEC3_NEAR(z.TransformDirection({0, 0, 1}), 0, 0, 1, 1e-6f);
}

TEST(Matrix4, SetInverseGivesIdentityProduct)
{
    const Matrix4 cases[] = {
        Matrix4(),
        Matrix4::Translation(10, -3, 2) * KMAT::Quaternion(0.2f, 0.4f, -0.1f, 0.9f).ToMatrix() *
            Matrix4::Scale(2, 0.5f, 3),
        Matrix4(2, 1, 0, 3, 0, 1, 4, 1, 5, 0, 1, 0, 1, 2, 0, 1),
        Matrix4(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0),  // zero leading element
    };
    for (const Matrix4& m : cases)
    {
        Matrix4 inverse;
        ASSERT_TRUE(inverse.SetInverse(m));
        EXPECT_TRUE(Near(m * inverse, Matrix4(), 1e-5f));
        EXPECT_TRUE(Near(inverse * m, Matrix4(), 1e-5f));

        Matrix4 aliased = m;
        ASSERT_TRUE(aliased.SetInverse(aliased));
        EXPECT_TRUE(Near(aliased, inverse, 0));
    }
}

TEST(Matrix4, SetInverseRefusesSingularMatrices)
{
    const Matrix4 singular[] = {
        Matrix4(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 1),  // zero row
        Matrix4(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 0, 1),  // dependent rows
        Matrix4::Scale(1, 0, 1),
    };
    const Matrix4 before(3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3);
    for (const Matrix4& m : singular)
    {
        Matrix4 destination = before;
        EXPECT_FALSE(destination.SetInverse(m));
        EXPECT_EQ(std::memcmp(&destination, &before, sizeof(Matrix4)), 0);
    }
}

TEST(Matrix4, FromAxesKeepsUpAndRebuildsForward)
{
    Vector3 up(0, 3, 0, 7), forward(0, 1, 2, 7);
    const Matrix4 m = Matrix4::FromAxes(up, forward);
    EXPECT_VEC3_NEAR(up, 0, 1, 0, 0);
    EXPECT_EQ(up.w, 7.0f);
    EXPECT_VEC3_NEAR(forward, 0, 0, 1, 1e-6f);
    EXPECT_EQ(forward.w, 0.0f);
    EXPECT_TRUE(Near(m, Matrix4(), 1e-6f));

    Vector3 zUp(0, 0, 1), alongY(0, 1, 0);
    const Matrix4 turned = Matrix4::FromAxes(zUp, alongY);
    // Columns: right = up x forward, up, forward.
    EXPECT_VEC3_NEAR(turned.TransformDirection(Vector3::Right), -1, 0, 0, 1e-6f);
    EXPECT_VEC3_NEAR(turned.TransformDirection(Vector3::Up), 0, 0, 1, 1e-6f);
    EXPECT_VEC3_NEAR(turned.TransformDirection(Vector3::Forward), 0, 1, 0, 1e-6f);
    EXPECT_EQ(turned(3, 3), 1.0f);
    EXPECT_EQ(turned(0, 3), 0.0f);
}

TEST(Matrix3, ProductAndInverse)
{
    const Matrix3 a(2, 0, 1, 1, 3, 0, 0, 1, 4);
    const Matrix3 b(1, 2, 0, 0, 1, 0, 3, 0, 1);
    const Matrix3 ab = a * b;
    EXPECT_TRUE(Near(ab, Matrix3(5, 4, 1, 1, 5, 0, 12, 1, 4), 0));
    EXPECT_VEC3_NEAR(ab * Vector3(1, 0, 0), 5, 1, 12, 0);
    Matrix3 inPlace = a;
    inPlace *= b;
    EXPECT_TRUE(Near(inPlace, ab, 0));

    Matrix3 inverse;
    inverse.SetInverse(a);
    EXPECT_TRUE(Near(a * inverse, Matrix3()));
    EXPECT_TRUE(Near(inverse * a, Matrix3()));
    EXPECT_TRUE(Near(a.Transposed().Transposed(), a, 0));

    const Matrix3 before(9, 8, 7, 6, 5, 4, 3, 2, 1);
    Matrix3 untouched = before;
    untouched.SetInverse(Matrix3(1, 2, 3, 0, 0, 0, 4, 5, 6));
    EXPECT_TRUE(Near(untouched, before, 0));
}
