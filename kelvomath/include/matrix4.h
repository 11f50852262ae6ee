#pragma once

#include "registermeta.h"
#include "vector3.h"
#include "vector4.h"

#include <type_traits>

namespace KMAT
{
// 4 x 4 matrix, row-major, multiplying column vectors (v' = M v; A * B applies B first).
// For a transform the upper-left 3 x 3 block is rotation and scale, the fourth column the
// translation and the last row (0, 0, 0, 1).
struct Matrix4
{
    float data[16];

    // Identity.
    constexpr Matrix4() : data{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : data{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
    {
    }

    static constexpr Matrix4 Identity() { return Matrix4(); }
    // Identity with (x, y, z) in the fourth column.
    static constexpr Matrix4 Translation(float x, float y, float z)
    {
        return Matrix4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
    }
    static constexpr Matrix4 Scale(float x, float y, float z)
    {
        return Matrix4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    }
    // Rotation by `angle` radians about Y: rows (c, 0, s, 0), (0, 1, 0, 0), (-s, 0, c, 0), (0, 0, 0, 1).
    static Matrix4 RotationY(float angle);
    // Rotation with columns right = up x forward, up, and forward rebuilt as right x up.
    // Normalizes both arguments in place and rebuilds `forward`.
    static Matrix4 FromAxes(Vector3& up, Vector3& forward);

    constexpr float& operator()(int row, int column) { return data[row * 4 + column]; }
    constexpr float operator()(int row, int column) const { return data[row * 4 + column]; }

    Matrix4 operator*(const Matrix4& other) const;
    Matrix4& operator*=(const Matrix4& other);
    Vector4 operator*(const Vector4& v) const;
    // M (p, 1), first three rows.
    Vector3 TransformPoint(const Vector3& p) const;
    // M (d, 0), first three rows.
    Vector3 TransformDirection(const Vector3& d) const;

    // Transposes in place.
    Matrix4& Transpose();

    // Writes the inverse of m into this and returns true; when the determinant of m is
    // exactly 0, returns false and leaves this unchanged.
    bool SetInverse(const Matrix4& m);
};

static_assert(sizeof(Matrix4) == 64);
static_assert(std::is_trivially_copyable_v<Matrix4> && std::is_standard_layout_v<Matrix4>);
}

// Metadata "Matrix4", registered by the math library.
KUTL_DECLARE_META(KMAT::Matrix4)
