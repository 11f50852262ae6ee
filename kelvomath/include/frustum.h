#pragma once

#include "plane.h"
#include "sphere.h"
#include "vector3.h"

namespace KMAT
{
// Six planes facing outward, and the eight corner points for drawing.
struct Frustum
{
    Plane planes[6];
    Vector3 corners[8];

    // False when the sphere lies wholly in front of one plane (outside through that face).
    bool Intersects(const Sphere& sphere) const;
};

static_assert(sizeof(Frustum) == 224);
}
