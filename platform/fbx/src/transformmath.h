#pragma once
// Column-vector 4 x 4 matrices for building node transforms.

#include "fbx/fbxamatrix.h"
#include "fbx/fbxvector.h"

namespace fbxmath {

struct Mat4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Mat4 operator*(const Mat4& o) const;
};

Mat4 Translate(double x, double y, double z);
Mat4 Scale(double x, double y, double z);
// Euler angles in degrees; order 0 XYZ .. 5 ZYX names the axis applied first.
Mat4 Rotate(double x, double y, double z, int order);
Mat4 Transpose(const Mat4& m);
FbxAMatrix ToAMatrix(const Mat4& m);

}  // namespace fbxmath
