#pragma once

#include "vector3.h"

namespace KMAT
{
// Tapered cylinder around the segment start..end (a cone when one radius is 0).
struct Cone
{
    Vector3 start;
    Vector3 end;
    float startRadius = 0.0f;
    float endRadius = 0.0f;

    // True when the point lies inside; then its distance from the axis is written to
    // *distanceOut (when given). Points beyond either end are outside.
    bool Contains(const Vector3& point, float* distanceOut) const;
};

static_assert(sizeof(Cone) == 40);
}
