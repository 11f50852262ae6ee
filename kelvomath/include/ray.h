#pragma once

#include "vector3.h"

namespace KMAT
{
// The direction need not be of unit length.
struct Ray
{
    Vector3 origin;
    Vector3 direction;
};

static_assert(sizeof(Ray) == 32);
}
