#pragma once

#include "vector3.h"

namespace KPHY {

// A ray query: origin + s direction for s in 0..length, seen by the bodies that
// the ray layer (0..3) may hit.
struct Ray {
    KMAT::Vector3 m_origin;
    KMAT::Vector3 m_direction;  // unit length
    float m_length = 0.0f;
    int m_layer = 0;
};

}  // namespace KPHY
