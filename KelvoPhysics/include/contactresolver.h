#pragma once
// Makes the bodies of a step's contacts respond.

namespace KPHY {

class PhysicsWorld;

class ContactResolver {
public:
    static constexpr unsigned MAX_CONTACTS = 256;

    ContactResolver(PhysicsWorld* world, float velocityEpsilon, float positionEpsilon)
        : m_world(world), m_velocityEpsilon(velocityEpsilon), m_positionEpsilon(positionEpsilon) {}
    ContactResolver(const ContactResolver&) = delete;
    ContactResolver& operator=(const ContactResolver&) = delete;

    PhysicsWorld* m_world;
    unsigned m_contactCount = 0;
    float m_velocityEpsilon;
    float m_positionEpsilon;
};

}  // namespace KPHY
