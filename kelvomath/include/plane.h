#pragma once

#include "ray.h"
#include "vector3.h"

#include <type_traits>

namespace KMAT
{
// a x + b y + c z + d = 0; a point is in front when the sum is > 0. The normal (a, b, c)
// need not be of unit length.
struct Plane
{
    float a;
    float b;
    float c;
    float d;

    constexpr Plane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
    constexpr Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}

    constexpr float Evaluate(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    // Signed distance of p, measured with the normal's own length.
    float SignedDistance(const Vector3& p) const;

    // Where the line of the ray meets the plane (behind the origin too), fourth float 1.
    // A ray within `epsilon` of parallel yields the largest float in each coordinate.
    Vector3 IntersectRay(const Ray& ray, float epsilon) const;
};

static_assert(sizeof(Plane) == 16);
static_assert(std::is_trivially_copyable_v<Plane>);
}
