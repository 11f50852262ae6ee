/*
 * Builds rotations and axis frames, and transposes or inverts 4 x 4 matrices stored row by row.
 * The inverse goes through a local table of signed minors, so nothing is written until the
 * determinant is known to be nonzero.
 */
#include "matrix4.h"

#include <cmath>
#include <utility>

namespace KMAT
{
// Takes radians. The sign layout matches Quaternion::ToMatrix, whose third element 2 * qr * qj
// equals sin(angle) for a turn about y.
Matrix4 Matrix4::RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::RotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::RotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Overwrites both arguments: up is normalized, forward is made perpendicular to it. From up (0, 2,
// 0) and forward (0, 3, 4), right becomes (1, 0, 0) and forward (0, 0, 1). The two must not be
// parallel, or right has no direction.
Matrix4 Matrix4::FromAxes(Vector3& up, Vector3& forward)
{
    Matrix4 result;
    up.Normalize();
    forward.Normalize();
    Vector3 right = up.Cross(forward);
    right.Normalize();
    const Vector3 rebuilt = right.Cross(up);
    forward.x = rebuilt.x;
    forward.y = rebuilt.y;
    forward.z = rebuilt.z;
    forward.w = 0.0f;

    const Vector3* columns[3] = {&right, &up, &forward};
    for (int column = 0; column < 3; ++column)
    {
        result(0, column) = columns[column]->x;
        result(1, column) = columns[column]->y;
        result(2, column) = columns[column]->z;
    }
    return result;
}

Matrix4& Matrix4::Transpose()
{
    // Starting at row + 1 swaps each off-diagonal pair once; a full scan would swap it back.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(data[row * 4 + column], data[column * 4 + row]);
    return *this;
}

namespace
{
// Determinant of the 3 x 3 minor of m without `skipRow` and `skipColumn`.
float Minor(const float* m, int skipRow, int skipColumn)
{
    float e[9];
    int n = 0;
    for (int row = 0; row < 4; ++row)
    {
        if (row == skipRow)
            continue;
        for (int column = 0; column < 4; ++column)
            if (column != skipColumn)
                e[n++] = m[row * 4 + column];
    }
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
           e[2] * (e[3] * e[7] - e[4] * e[6]);
}
}

bool Matrix4::SetInverse(const Matrix4& m)
{
    float cofactors[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const float sign = ((row + column) & 1) ? -1.0f : 1.0f;
            cofactors[row * 4 + column] = sign * Minor(m.data, row, column);
        }

    // Expanded along the first row.
    const float determinant = m.data[0] * cofactors[0] + m.data[1] * cofactors[1] + m.data[2] * cofactors[2] +
                              m.data[3] * cofactors[3];
    // On failure this matrix keeps its old contents, which OrientedBox::SetTransform relies on.
    if (determinant == 0.0f)
        return false;

    const float f = 1.0f / determinant;
    // Swapped indices transpose the cofactors into the adjugate.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            data[row * 4 + column] = cofactors[column * 4 + row] * f;
    return true;
}
}
