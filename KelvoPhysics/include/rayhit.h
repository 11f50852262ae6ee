#pragma once

#include "vector3.h"

namespace KPHY {

class RigidBody;

struct RayHit {
    RigidBody* m_body = nullptr;
    KMAT::Vector3 m_point;   // world
    KMAT::Vector3 m_normal;  // unit surface normal at the point
    float m_distance = 0.0f; // from the ray origin to the point
};

}  // namespace KPHY
