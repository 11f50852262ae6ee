#pragma once
// Makes the bodies of a step's contacts respond: a position pass pushes
// interpenetrating bodies apart, a velocity pass stops their approach with
// restitution and friction. Both passes correct the worst contact first and
// carry each correction over to the contacts sharing a body.

#include "contact.h"
#include "vector3.h"

namespace KPHY {

class PhysicsWorld;
class RigidBody;

class ContactResolver {
public:
    static constexpr unsigned MAX_CONTACTS = 256;
    static constexpr unsigned MAX_TOUCHED_BODIES = 2 * MAX_CONTACTS;
    static constexpr unsigned ITERATIONS_PER_CONTACT = 16;
    // Below this closing speed a contact does not bounce.
    static constexpr float RESTITUTION_SPEED = 0.25f;
    // The angular part of a position move is limited to this times the lever arm.
    static constexpr float ANGULAR_MOVE_LIMIT = 0.2f;

    ContactResolver(PhysicsWorld* world, float velocityEpsilon, float positionEpsilon);
    ContactResolver(const ContactResolver&) = delete;
    ContactResolver& operator=(const ContactResolver&) = delete;

    // The next contact of the list (count increased), or null when the list is full.
    Contact* NewContact();

    // Sets m_active from the response masks: contact i takes part when bit (kind of
    // its first body) of layer mask 6 + (kind of its second body) is set.
    void MarkActive(const int* layerMasks);
    // Basis, relative positions, contact velocity and desired change of every
    // contact; the passes read only those of active contacts.
    void PrepareContacts(float dt);
    void AdjustPositions();
    void AdjustVelocities(float dt);

    // Parts of the preparation, for one contact.
    static void CalculateContactBasis(Contact& contact);
    static KMAT::Vector3 LocalVelocity(const Contact& contact, int body, float dt);
    static void CalculateDesiredDeltaVelocity(Contact& contact, float dt);

    PhysicsWorld* m_world;
    unsigned m_contactCount = 0;
    Contact m_contacts[MAX_CONTACTS];
    unsigned m_velocityIterations = 0;
    unsigned m_positionIterations = 0;
    float m_velocityEpsilon;
    float m_positionEpsilon;
    unsigned m_velocityIterationsUsed = 0;
    unsigned m_positionIterationsUsed = 0;
    bool m_active[MAX_CONTACTS] = {};
    // Bodies of the last step's contacts, two per contact, whose flags the next
    // finish clears.
    RigidBody* m_touchedBodies[MAX_TOUCHED_BODIES] = {};
    unsigned m_touchedCount = 0;

private:
    // Links the sides (2 i + b) of the active contacts by their movable body, so a
    // pass visits only the contacts a correction reaches; heads in the bodies'
    // m_resolverEntry. Unlink resets the heads.
    void LinkContactsByBody();
    void UnlinkContactsByBody();
    // Calls update(contact) once for every active contact with a movable body of
    // the picked contact; the contacts are independent, so their order is free.
    template <class Update>
    void ForContactsSharingBodies(const Contact& picked, Update update);

    // Wakes the sleeping one of two movable bodies when the other is awake.
    static void MatchAwakeState(Contact& contact);
    void ApplyPositionChange(Contact& contact, KMAT::Vector3 linearChange[2], KMAT::Vector3 angularChange[2]);
    void ApplyVelocityChange(Contact& contact, KMAT::Vector3 velocityChange[2], KMAT::Vector3 rotationChange[2]);
    static KMAT::Vector3 FrictionlessImpulse(const Contact& contact);
    static KMAT::Vector3 FrictionImpulse(const Contact& contact);

    int m_nextSharing[2 * MAX_CONTACTS];  // next side naming the same body, -1 at the end
    unsigned m_visitStamps[MAX_CONTACTS] = {};
    unsigned m_visitStamp = 0;
};

}  // namespace KPHY
