/*
 * Fixed-size arrays of doubles with unchecked indexing, so an index must stay below 2, 3 or 4
 * according to the type. Default construction zeroes all components, and equality is exact, with
 * no tolerance.
 */
#pragma once
// Small vectors of doubles, as the SDK hands them out.

class FbxDouble3 {
public:
    FbxDouble3() = default;
    FbxDouble3(double x, double y, double z) : mData{x, y, z} {}
    double& operator[](int i) { return mData[i]; }
    double operator[](int i) const { return mData[i]; }
    bool operator==(const FbxDouble3&) const = default;

    double mData[3] = {0.0, 0.0, 0.0};
};

class FbxVector2 {
public:
    FbxVector2() = default;
    FbxVector2(double x, double y) : mData{x, y} {}
    double& operator[](int i) { return mData[i]; }
    double operator[](int i) const { return mData[i]; }
    bool operator==(const FbxVector2&) const = default;

    double mData[2] = {0.0, 0.0};
};

class FbxVector4 {
public:
    FbxVector4() = default;
    // The fourth component defaults to 1 here but to 0 in a default-constructed vector, so
    // FbxVector4(0, 0, 0) does not equal FbxVector4().
    FbxVector4(double x, double y, double z, double w = 1.0) : mData{x, y, z, w} {}
    explicit FbxVector4(const FbxDouble3& v) : mData{v[0], v[1], v[2], 1.0} {}
    double& operator[](int i) { return mData[i]; }
    double operator[](int i) const { return mData[i]; }
    bool operator==(const FbxVector4&) const = default;

    double mData[4] = {0.0, 0.0, 0.0, 0.0};
};
