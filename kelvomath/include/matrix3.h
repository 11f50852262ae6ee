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

    Matrix3 operator*(const Matrix3& other) const;
    Matrix3& operator*=(const Matrix3& other);
    // M v (fourth float of the result 0).
    Vector3 operator*(const Vector3& v) const;

    Matrix3 Transposed() const;

    // Writes the inverse of m (adjugate / determinant) into this; when the determinant
    // is exactly 0 nothing is written.
    void SetInverse(const Matrix3& m);
};

static_assert(sizeof(Matrix3) == 36);
static_assert(std::is_trivially_copyable_v<Matrix3> && std::is_standard_layout_v<Matrix3>);
}

// Metadata "Matrix3", registered by the math library.
KUTL_DECLARE_META(KMAT::Matrix3)
