// Contact events of a step: recorded on both bodies of every contact, new or
// continuing by the flags the previous step left.

#include <cmath>

#include "contactevent.h"
#include "physicsworld.h"
#include "rigidbody.h"

namespace KPHY {

namespace {

// Reads the flags left by the previous step, so it has to run before FinishContacts replaces them.
int EventKind(const RigidBody& body, const RigidBody& other) {
    return body.HasContactFlag(other.GetGlobalIndex()) ? ContactEvent::CONTINUING_CONTACT : ContactEvent::NEW_CONTACT;
}

}  // namespace

// Runs between PrepareContacts and the correction passes, so events carry the speed and
// penetration from before the solver changes them.
void PhysicsWorld::RecordContactEvents() {
    ContactResolver& resolver = m_contactResolver;
    for (unsigned i = 0; i < resolver.m_contactCount && i < ContactResolver::MAX_CONTACTS; ++i) {
        const Contact& contact = resolver.m_contacts[i];
        RigidBody& first = *contact.m_bodies[0];
        RigidBody& second = *contact.m_bodies[1];

        ContactEvent event;
        event.m_contactPoint = contact.m_contactPoint;
        // The x component of the contact velocity lies along the contact normal.
        event.m_closingSpeed = std::fabs(contact.m_contactVelocity.x);
        event.m_penetration = contact.m_penetration;

        event.m_otherBody = &second;
        event.m_contactNormal = contact.m_contactNormal;
        event.m_kind = EventKind(first, second);
        first.RecordContactEvent(event);

        event.m_otherBody = &first;
        // The solver pushes the first body along the normal and the second against it, so each
        // event's normal points the way its receiver is pushed.
        event.m_contactNormal = -contact.m_contactNormal;
        event.m_kind = EventKind(second, first);
        second.RecordContactEvent(event);
    }
}

// Also runs in a step without contacts, so that flags of ended contacts are cleared. Clearing must
// come before rebuilding, or a body touched in both steps would lose its new flags.
void PhysicsWorld::FinishContacts() {
    ContactResolver& resolver = m_contactResolver;
    for (unsigned i = 0; i < resolver.m_touchedCount; ++i)
        if (resolver.m_touchedBodies[i]) resolver.m_touchedBodies[i]->ClearContactFlags();
    resolver.m_touchedCount = 0;

    const unsigned count =
        resolver.m_contactCount < ContactResolver::MAX_CONTACTS ? resolver.m_contactCount : ContactResolver::MAX_CONTACTS;
    for (unsigned i = 0; i < count; ++i) {
        resolver.m_contacts[i].m_bodies[0]->RebuildContactFlags();
        resolver.m_contacts[i].m_bodies[1]->RebuildContactFlags();
    }
    // Remembers the bodies to clear next step, two per contact with repeats kept, and stops when a
    // full pair no longer fits.
    for (unsigned i = 0; i < count && resolver.m_touchedCount + 2 <= ContactResolver::MAX_TOUCHED_BODIES; ++i) {
        resolver.m_touchedBodies[resolver.m_touchedCount++] = resolver.m_contacts[i].m_bodies[0];
        resolver.m_touchedBodies[resolver.m_touchedCount++] = resolver.m_contacts[i].m_bodies[1];
    }
}

}  // namespace KPHY
