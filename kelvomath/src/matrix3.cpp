/*
 * Inverts a 3 x 3 matrix through its cofactors; those of the first row serve both the determinant
 * and the first column of the result.
 */
#include "matrix3.h"

namespace KMAT
{
void Matrix3::SetInverse(const Matrix3& m)
{
    const float* a = m.data;
    const float c00 = a[4] * a[8] - a[5] * a[7];
    const float c01 = a[5] * a[6] - a[3] * a[8];
    const float c02 = a[3] * a[7] - a[4] * a[6];
    const float determinant = a[0] * c00 + a[1] * c01 + a[2] * c02;
    // A singular m leaves this matrix as it was.
    if (determinant == 0.0f)
        return;

    // For diag(2, 4, 5), c00 is 20 and the determinant 40, giving 0.5 first.
    const float f = 1.0f / determinant;
    // Adjugate (transposed cofactors) over the determinant; computed before writing so
    // that m may be this.
    const Matrix3 inverse(c00 * f, (a[2] * a[7] - a[1] * a[8]) * f, (a[1] * a[5] - a[2] * a[4]) * f,
                          c01 * f, (a[0] * a[8] - a[2] * a[6]) * f, (a[2] * a[3] - a[0] * a[5]) * f,
                          c02 * f, (a[1] * a[6] - a[0] * a[7]) * f, (a[0] * a[4] - a[1] * a[3]) * f);
    *this = inverse;
}
}
