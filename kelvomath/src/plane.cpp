/*
 * Measures signed distances to a plane whose normal may have any nonzero length, and intersects it
 * with rays.
 */
#include "plane.h"

#include <cmath>
#include <limits>

namespace KMAT
{
float Plane::SignedDistance(const Vector3& p) const
{
    return Evaluate(p) / std::sqrt(a * a + b * b + c * c);
}

Vector3 Plane::IntersectRay(const Ray& ray, float epsilon) const
{
    const Vector3& o = ray.origin;
    const Vector3& dir = ray.direction;
    const float g = a * dir.x + b * dir.y + c * dir.z;
    // Nearly parallel rays yield a far-away marker point.
    if (-epsilon < g && g < epsilon)
    {
        constexpr float far = std::numeric_limits<float>::max();
        return {far, far, far, 1.0f};
    }
    // t may be negative, giving a point behind the origin.
    const float t = (-d - (a * o.x + b * o.y + c * o.z)) / g;
    return {o.x + dir.x * t, o.y + dir.y * t, o.z + dir.z * t, 1.0f};
}
}
