#pragma once
// One touching pair of bodies found by the narrow phase and resolved by the
// contact resolver.

#include "matrix3.h"
#include "vector3.h"

namespace KPHY {

class RigidBody;

struct Contact {
    // Filled by the pair test.
    RigidBody* m_bodies[2] = {nullptr, nullptr};
    KMAT::Vector3 m_contactPoint;   // world
    KMAT::Vector3 m_contactNormal;  // unit, from the second body towards the first
    float m_penetration = 0.0f;     // depth along the normal, positive when overlapping
    float m_friction = 0.0f;        // mean of the two bodies'
    float m_restitution = 0.0f;     // mean of the two bodies'

    // Filled by the resolver's preparation.
    KMAT::Matrix3 m_contactToWorld;   // columns: normal, first tangent, second tangent
    KMAT::Vector3 m_contactVelocity;  // closing velocity in contact coordinates (x along the normal)
    float m_desiredDeltaVelocity = 0.0f;
    KMAT::Vector3 m_relativeContactPosition[2];  // contact point minus each movable body's position
};

}  // namespace KPHY
