#pragma once
// An affine 4 x 4 matrix of doubles stored row by row, translation in the
// fourth row (a point is a row vector multiplied from the left). A * B applies
// B first, then A, as the SDK composes a parent's global transform with a
// child's local one.

#include "fbx/fbxvector.h"

class FbxAMatrix {
public:
    FbxAMatrix();  // identity
    // Translation, Euler rotation in degrees (X, then Y, then Z) and scaling.
    FbxAMatrix(const FbxVector4& translation, const FbxVector4& rotation, const FbxVector4& scaling);

    void SetIdentity();
    double Get(int row, int column) const { return mData[row][column]; }
    void Set(int row, int column, double value) { mData[row][column] = value; }
    const FbxVector4& operator[](int row) const { return mData[row]; }
    FbxVector4& operator[](int row) { return mData[row]; }
    FbxVector4 GetT() const { return FbxVector4(mData[3][0], mData[3][1], mData[3][2], 0.0); }

    FbxAMatrix operator*(const FbxAMatrix& other) const;
    // The point p (w taken as 1) transformed by this matrix.
    FbxVector4 MultT(const FbxVector4& p) const;

    FbxVector4 mData[4];
};
