/*
 * Holds a sphere as centre and radius in 20 bytes, by default radius 1 about the origin.
 */
#pragma once

#include "registermeta.h"
#include "vector3.h"

namespace KMAT
{
struct Sphere
{
    Vector3 center;
    float radius = 1.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3& center_, float radius_) : center(center_), radius(radius_) {}
};

static_assert(sizeof(Sphere) == 20);
}

// Metadata "Sphere", registered by the math library.
KUTL_DECLARE_META(KMAT::Sphere)
