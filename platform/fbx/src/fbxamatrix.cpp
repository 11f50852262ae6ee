/*
 * Implements a 4x4 transform stored as the transpose of the column-vector matrix, with the
 * translation in the last row. Products still read in column order: A * B applies B first, then A.
 */
#include "fbx/fbxamatrix.h"

#include "transformmath.h"

FbxAMatrix::FbxAMatrix() { SetIdentity(); }

// A point is scaled first, then rotated with order 0, then moved.
FbxAMatrix::FbxAMatrix(const FbxVector4& translation, const FbxVector4& rotation, const FbxVector4& scaling) {
    using namespace fbxmath;
    const Mat4 m = Translate(translation[0], translation[1], translation[2]) *
                   Rotate(rotation[0], rotation[1], rotation[2], 0) * Scale(scaling[0], scaling[1], scaling[2]);
    *this = ToAMatrix(m);
}

void FbxAMatrix::SetIdentity() {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) mData[r][c] = r == c ? 1.0 : 0.0;
    }
}

FbxAMatrix FbxAMatrix::operator*(const FbxAMatrix& other) const {
    // Rows hold the transpose of the column-vector matrix: (A B)^T = B^T A^T.
    FbxAMatrix result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += other.mData[r][k] * mData[k][c];
            result.mData[r][c] = sum;
        }
    }
    return result;
}

// The fourth component of p is ignored and taken as 1, so the translation row always applies.
FbxVector4 FbxAMatrix::MultT(const FbxVector4& p) const {
    FbxVector4 result(0.0, 0.0, 0.0, 1.0);
    for (int c = 0; c < 3; ++c) {
        result[c] = p[0] * mData[0][c] + p[1] * mData[1][c] + p[2] * mData[2][c] + mData[3][c];
    }
    return result;
}
