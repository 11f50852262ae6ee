#pragma once
// What a step stores on one body about one contact.

#include "vector3.h"

namespace KPHY {

class RigidBody;

struct ContactEvent {
    // Values of m_kind.
    enum Kind : int { NEW_CONTACT = 1, CONTINUING_CONTACT = 2 };

    RigidBody* m_otherBody = nullptr;
    KMAT::Vector3 m_contactPoint;   // world
    KMAT::Vector3 m_contactNormal;  // unit, from the other body towards this one
    float m_closingSpeed = 0.0f;    // relative speed along the normal before resolution
    float m_penetration = 0.0f;
    int m_kind = NEW_CONTACT;
};

}  // namespace KPHY
