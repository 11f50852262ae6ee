/*
 * Keeps six outward-facing planes in the box's own space, so moving the box changes the matrices
 * and not the planes. Classify brings the point into that space through the stored inverse.
 */
#include "orientedbox.h"

namespace KMAT
{
namespace
{
// Plane through v with the normal along v.
Plane PlaneAlong(const Vector3& v)
{
    const Vector3 n = v / v.Length();
    // For v = (0, 2, 0) the plane is (0, 1, 0, -2), so (0, 3, 0) lies 1 outside.
    return Plane(n.x, n.y, n.z, -n.Dot(v));
}
}

OrientedBox::OrientedBox(float sizeX, float sizeY, float sizeZ)
{
    BuildPlanes(Vector3(sizeX, sizeY, sizeZ, 0.0f));
}

void OrientedBox::BuildPlanes(const Vector3& newSize)
{
    size = newSize;
    const float hx = size.x / 2.0f;
    const float hy = size.y / 2.0f;
    const float hz = size.z / 2.0f;
    planes[0] = PlaneAlong(Vector3::Up * hy);
    planes[1] = PlaneAlong(-Vector3::Up * hy);
    planes[2] = PlaneAlong(-Vector3::Right * hx);
    planes[3] = PlaneAlong(Vector3::Right * hx);
    planes[4] = PlaneAlong(Vector3::Forward * hz);
    planes[5] = PlaneAlong(-Vector3::Forward * hz);
}

bool OrientedBox::SetTransform(const Matrix4& m)
{
    transform = m;
    Matrix4 inverted;
    const bool invertible = inverted.SetInverse(m);
    // For a singular m this is the identity that inverted started with.
    inverse = inverted;
    return invertible;
}

int OrientedBox::Classify(const Vector3& point) const
{
    const Vector3 local = inverse.TransformPoint(point);
    for (const Plane& plane : planes)
        if (plane.SignedDistance(local) > 0.0f)
            return 1;
    return -1;
}
}
