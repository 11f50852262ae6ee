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
    // Rotation by `angle` radians about X: rows (1, 0, 0, 0), (0, c, -s, 0), (0, s, c, 0), (0, 0, 0, 1).
    static Matrix4 RotationX(float angle);
    // Rotation by `angle` radians about Z: rows (c, -s, 0, 0), (s, c, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
    static Matrix4 RotationZ(float angle);
    // Rotation with columns right = up x forward, up, and forward rebuilt as right x up.
    // Normalizes both arguments in place and rebuilds `forward`.
    static Matrix4 FromAxes(Vector3& up, Vector3& forward);

    constexpr float& operator()(int row, int column) { return data[row * 4 + column]; }
    constexpr float operator()(int row, int column) const { return data[row * 4 + column]; }

    // The products below are defined here so that the inner loops that call them
    // inline them.
    Matrix4 operator*(const Matrix4& other) const
    {
        Matrix4 result;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                float sum = 0.0f;
                for (int n = 0; n < 4; ++n)
                    sum += data[row * 4 + n] * other.data[n * 4 + column];
                result.data[row * 4 + column] = sum;
            }
        return result;
    }
    Matrix4& operator*=(const Matrix4& other)
    {
        *this = *this * other;
        return *this;
    }
    Vector4 operator*(const Vector4& v) const
    {
        const float* m = data;
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w};
    }
    // M (p, 1), first three rows.
    Vector3 TransformPoint(const Vector3& p) const
    {
        const float* m = data;
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    // M (d, 0), first three rows.
    Vector3 TransformDirection(const Vector3& d) const
    {
        const float* m = data;
        return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
                m[8] * d.x + m[9] * d.y + m[10] * d.z};
    }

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
