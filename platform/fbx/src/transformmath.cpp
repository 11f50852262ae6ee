/*
 * Builds 4 x 4 matrices for points written as columns: translation sits in the last column, and in
 * a product the right-hand matrix acts first. The builders start from Mat4's identity default and
 * set just the cells that differ.
 */
#include "transformmath.h"

#include <cmath>
#include <numbers>

namespace fbxmath {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

Mat4 Translate(double x, double y, double z) {
    Mat4 r;
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
}

Mat4 Scale(double x, double y, double z) {
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

namespace {

Mat4 AxisRotation(int axis, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Taking the next two axes in cyclic order keeps the direction of the turn alike for X, Y and
    // Z: axis 1 gives i = 2, j = 0.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    Mat4 r;
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

}  // namespace

Mat4 Rotate(double x, double y, double z, int order) {
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    const double angles[3] = {x, y, z};
    // An order outside 0..5 falls back to XYZ. Order 2 is {1, 2, 0}, which yields X * Z * Y.
    const int* axes = kOrders[order >= 0 && order < 6 ? order : 0];
    // The first axis of the order is applied first, so it stands rightmost.
    return AxisRotation(axes[2], angles[axes[2]]) * AxisRotation(axes[1], angles[axes[1]]) *
           AxisRotation(axes[0], angles[axes[0]]);
}

Mat4 Transpose(const Mat4& m) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    }
    return r;
}

FbxAMatrix ToAMatrix(const Mat4& m) {
    FbxAMatrix result;
    for (int r = 0; r < 4; ++r) {
        // Swapping the indices moves a translation from column 3 to row 3.
        for (int c = 0; c < 4; ++c) result.mData[r][c] = m.m[c][r];
    }
    return result;
}

}  // namespace fbxmath
