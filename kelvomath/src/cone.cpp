/*
 * Projects a point onto the cone's axis and compares its distance there with the interpolated
 * radius.
 */
#include "cone.h"

namespace KMAT
{
bool Cone::Contains(const Vector3& point, float* distanceOut) const
{
    const Vector3 e = end - start;
    const float t = (point - start).Dot(e) / e.Dot(e);
    if (t < 0.0f || t > 1.0f)
        return false;

    const float distance = (start + e * t - point).Length();
    // Radii 2 and 4 give 3 at t = 0.5.
    const float radius = startRadius + (endRadius - startRadius) * t;
    if (distance > radius)
        return false;
    if (distanceOut)
        *distanceOut = distance;
    return true;
}
}
