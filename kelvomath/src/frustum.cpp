/*
 * Rejects a sphere once it lies wholly on the positive side of one plane.
 */
#include "frustum.h"

namespace KMAT
{
bool Frustum::Intersects(const Sphere& sphere) const
{
    for (const Plane& plane : planes)
    {
        const float s = plane.SignedDistance(sphere.center);
        if (s > 0.0f && s - sphere.radius > 0.0f)
            return false;
    }
    return true;
}
}
