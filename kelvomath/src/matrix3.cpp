#include "matrix3.h"

namespace KMAT
{
Matrix3 Matrix3::operator*(const Matrix3& other) const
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

Matrix3& Matrix3::operator*=(const Matrix3& other)
{
    *this = *this * other;
    return *this;
}

Vector3 Matrix3::operator*(const Vector3& v) const
{
    return {data[0] * v.x + data[1] * v.y + data[2] * v.z, data[3] * v.x + data[4] * v.y + data[5] * v.z,
            data[6] * v.x + data[7] * v.y + data[8] * v.z};
}

Matrix3 Matrix3::Transposed() const
{
    return Matrix3(data[0], data[3], data[6], data[1], data[4], data[7], data[2], data[5], data[8]);
}

void Matrix3::SetInverse(const Matrix3& m)
{
    const float* a = m.data;
    const float c00 = a[4] * a[8] - a[5] * a[7];
    const float c01 = a[5] * a[6] - a[3] * a[8];
    const float c02 = a[3] * a[7] - a[4] * a[6];
    const float determinant = a[0] * c00 + a[1] * c01 + a[2] * c02;
    if (determinant == 0.0f)
        return;

    const float f = 1.0f / determinant;
    // Adjugate (transposed cofactors) over the determinant; computed before writing so
    // that m may be this.
    const Matrix3 inverse(c00 * f, (a[2] * a[7] - a[1] * a[8]) * f, (a[1] * a[5] - a[2] * a[4]) * f,
                          c01 * f, (a[0] * a[8] - a[2] * a[6]) * f, (a[2] * a[3] - a[0] * a[5]) * f,
                          c02 * f, (a[1] * a[6] - a[0] * a[7]) * f, (a[0] * a[4] - a[1] * a[3]) * f);
    *this = inverse;
}
}
