#pragma once

#include "registermeta.h"
#include "vector3.h"

#include <type_traits>

namespace KMAT
{
// 3 x 3 matrix, row-major, multiplying column vectors (v' = M v; A * B applies B first).
struct Matrix3
{
    float data[9];

    // Identity.
    constexpr Matrix3() : data{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : data{m00, m01, m02, m10, m11, m12, m20, m21, m22}
    {
    }

    static constexpr Matrix3 Identity() { return Matrix3(); }

    constexpr float& operator()(int row, int column) { return data[row * 3 + column]; }
    constexpr float operator()(int row, int column) const { return data[row * 3 + column]; }

    // The products and the transpose are defined here so that the inner loops
    // that call them inline them.
    Matrix3 operator*(const Matrix3& other) const
    {
        Matrix3 result;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                float sum = 0.0f;
                for (int n = 0; n < 3; ++n)
                    sum += (*this)(row, n) * other(n, column);
                result(row, column) = sum;
            }
        return result;
    }
    Matrix3& operator*=(const Matrix3& other)
    {
        *this = *this * other;
        return *this;
    }
    // M v (fourth float of the result 0).
    Vector3 operator*(const Vector3& v) const
    {
        return {data[0] * v.x + data[1] * v.y + data[2] * v.z, data[3] * v.x + data[4] * v.y + data[5] * v.z,
                data[6] * v.x + data[7] * v.y + data[8] * v.z};
    }

    Matrix3 Transposed() const
    {
        return Matrix3(data[0], data[3], data[6], data[1], data[4], data[7], data[2], data[5], data[8]);
    }

    // Writes the inverse of m (adjugate / determinant) into this; when the determinant
    // is exactly 0 nothing is written.
    void SetInverse(const Matrix3& m);
};

static_assert(sizeof(Matrix3) == 36);
static_assert(std::is_trivially_copyable_v<Matrix3> && std::is_standard_layout_v<Matrix3>);
}

// Metadata "Matrix3", registered by the math library.
KUTL_DECLARE_META(KMAT::Matrix3)
