#pragma once

#include "matrix4.h"
#include "plane.h"
#include "vector3.h"

namespace KMAT
{
// A box of full extents `size` centred on the origin of its own space, placed in the
// world by `transform`. Face planes point outward in the order +Y, -Y, -X, +X, +Z, -Z.
struct OrientedBox
{
    Plane planes[6];
    Vector3 size;
    Matrix4 transform;
    Matrix4 inverse;

    OrientedBox(float sizeX, float sizeY, float sizeZ);

    // Stores `size` and rebuilds the planes from it.
    void BuildPlanes(const Vector3& size);
    // Stores m and its inverse; a singular m leaves the inverse at the identity and
    // returns false.
    bool SetTransform(const Matrix4& m);
    // 1 when the world point lies outside, -1 when inside or on the surface.
    int Classify(const Vector3& point) const;
};

static_assert(sizeof(OrientedBox) == 240);
}
