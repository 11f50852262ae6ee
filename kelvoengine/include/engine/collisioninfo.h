#pragma once
// A contact handed to the contact callbacks of components: the other body's
// component and the contact as the physics step recorded it.

#include "kelvopointer.h"
#include "vector3.h"

namespace KENG {

class Body;

struct CollisionInfo {
    enum Kind { kBegan = 1, kContinues = 2 };
    // Defined where Body is complete: the empty pointer's block needs the type.
    CollisionInfo();
    KUTL::KelvoPointer<Body> m_other;
    KMAT::Vector3 m_point;   // world
    KMAT::Vector3 m_normal;  // unit, from the other body towards this one
    float m_closingSpeed = 0.0f;
    float m_penetration = 0.0f;
    // 1: the contact began in this physics step; 2: it continues.
    int m_kind = kBegan;
};

}  // namespace KENG
