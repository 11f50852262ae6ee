/*
 * Resolves a step's contacts one at a time, worst first, by moving bodies apart and then changing
 * their velocities. ResolveContacts drives the order: mark the contacts that take part, prepare
 * their contact-space data, record events, correct positions, correct velocities and finish the
 * flags. After each correction, the contacts sharing a moved body are updated in place through
 * linked lists threaded through the bodies, so nothing is detected again. Those lists exist only
 * during a pass.
 */
#include "contactresolver.h"

#include <cmath>

#include "physicsworld.h"
#include "rigidbody.h"

namespace KPHY {

namespace {

using KMAT::Matrix3;
using KMAT::Vector3;

// A null body or one with zero inverse mass is never moved and adds nothing to the sums below.
bool IsMovable(const RigidBody* body) { return body && body->m_inverseMass > 0.0f; }

// S v = r x v.
Matrix3 CrossMatrix(const Vector3& r) { return Matrix3(0.0f, -r.z, r.y, r.z, 0.0f, -r.x, -r.y, r.x, 0.0f); }

Matrix3 Scaled(const Matrix3& m, float s) {
    Matrix3 out = m;
    for (float& v : out.data) v *= s;
    return out;
}

Matrix3 Sum(const Matrix3& a, const Matrix3& b) {
    Matrix3 out = a;
    for (int i = 0; i < 9; ++i) out.data[i] += b.data[i];
    return out;
}

// The active contact whose key is largest and above the threshold; -1 when none is.
template <class Key>
int WorstActive(const Contact* contacts, const bool* active, unsigned count, float threshold, Key key) {
    // The comparison is strict, so the earliest contact wins a tie: keys 0.01, 0.03, 0.03 over a
    // threshold of 0 give index 1.
    int worst = -1;
    float max = threshold;
    for (unsigned i = 0; i < count; ++i) {
        if (active[i] && key(contacts[i]) > max) {
            max = key(contacts[i]);
            worst = int(i);
        }
    }
    return worst;
}

}  // namespace

ContactResolver::ContactResolver(PhysicsWorld* world, float velocityEpsilon, float positionEpsilon)
    : m_world(world), m_velocityEpsilon(velocityEpsilon), m_positionEpsilon(positionEpsilon) {}

// Returns null when the array is full. The slot is reset because the array is reused and still
// holds an earlier contact.
Contact* ContactResolver::NewContact() {
    if (m_contactCount >= MAX_CONTACTS) return nullptr;
    Contact& contact = m_contacts[m_contactCount++];
    contact = Contact();
    return &contact;
}

void PhysicsWorld::ResolveContacts(float dt) {
    ContactResolver& resolver = m_contactResolver;
    if (resolver.m_contactCount > ContactResolver::MAX_CONTACTS) resolver.m_contactCount = ContactResolver::MAX_CONTACTS;
    if (resolver.m_contactCount > 0) {
        resolver.m_positionIterations = ContactResolver::ITERATIONS_PER_CONTACT * resolver.m_contactCount;
        resolver.m_velocityIterations = ContactResolver::ITERATIONS_PER_CONTACT * resolver.m_contactCount;
        // PrepareContacts fills the values that both the events and the passes read. Events come
        // before the passes, which overwrite penetration and contact velocity.
        resolver.MarkActive(m_layerMasks);
        resolver.PrepareContacts(dt);
        RecordContactEvents();
        resolver.AdjustPositions();
        resolver.AdjustVelocities(dt);
    }
    FinishContacts();
}

// Bit `first` of entry 6 + second decides: kinds 3 and 2 test bit 3 of layerMasks[8]. Kinds out of
// range leave the contact inactive, so it gets its events but no correction.
void ContactResolver::MarkActive(const int* layerMasks) {
    for (bool& active : m_active) active = false;
    for (unsigned i = 0; i < m_contactCount; ++i) {
        const int first = m_contacts[i].m_bodies[0]->m_kind;
        const int second = m_contacts[i].m_bodies[1]->m_kind;
        if (first < 0 || first >= 32 || second < 0 || 6 + second >= 12) continue;
        m_active[i] = (layerMasks[6 + second] >> first) & 1;
    }
}

// The normal becomes column 0, so the x component of a contact-space vector runs along it. The
// branch keeps the square root above zero for a unit normal. Normal (0, 1, 0) takes the second
// one: s = 1, t1 = (0, 0, 1), t2 = (1, 0, 0).
void ContactResolver::CalculateContactBasis(Contact& contact) {
    const Vector3& n = contact.m_contactNormal;
    Vector3 t1, t2;
    if (std::fabs(n.x) > std::fabs(n.y)) {
        const float s = 1.0f / std::sqrt(n.z * n.z + n.x * n.x);
        t1 = Vector3(n.z * s, 0.0f, -n.x * s);
        t2 = Vector3(n.y * t1.x, n.z * t1.x - n.x * t1.z, -n.y * t1.x);
    } else {
        const float s = 1.0f / std::sqrt(n.z * n.z + n.y * n.y);
        t1 = Vector3(0.0f, -n.z * s, n.y * s);
        t2 = Vector3(n.y * t1.z - n.z * t1.y, -n.x * t1.z, n.x * t1.y);
    }
    contact.m_contactToWorld = Matrix3(n.x, t1.x, t2.x, n.y, t1.y, t2.y, n.z, t1.z, t2.z);
}

// Velocity of the body's contact point, from spin and linear motion, in contact space. The step's
// acceleration is added to y and z only; its share along the normal is dealt with in
// CalculateDesiredDeltaVelocity.
Vector3 ContactResolver::LocalVelocity(const Contact& contact, int body, float dt) {
    const RigidBody& b = *contact.m_bodies[body];
    const Matrix3 toContact = contact.m_contactToWorld.Transposed();
    const Vector3& r = contact.m_relativeContactPosition[body];
    Vector3 velocity = toContact * (b.m_angularVelocity.Cross(r) + b.m_velocity);
    Vector3 fromAcceleration = toContact * (b.m_lastAcceleration * dt);
    velocity.y += fromAcceleration.y;
    velocity.z += fromAcceleration.z;
    return velocity;
}

// Change of normal velocity that stops the approach and adds the bounce; a negative x means the
// bodies are closing. Speed gained from this step's acceleration is kept out of the bounce: x =
// -2, restitution 0.5 and -0.1 from acceleration give 2 + 0.5 * 1.9 = 2.95. Below
// RESTITUTION_SPEED there is no bounce, so the result is just -x.
void ContactResolver::CalculateDesiredDeltaVelocity(Contact& contact, float dt) {
    const Vector3& n = contact.m_contactNormal;
    float fromAcceleration = 0.0f;
    const RigidBody* first = contact.m_bodies[0];
    const RigidBody* second = contact.m_bodies[1];
    if (IsMovable(first) && first->m_awake) fromAcceleration += (first->m_lastAcceleration * dt).Dot(n);
    if (IsMovable(second) && second->m_awake) fromAcceleration -= (second->m_lastAcceleration * dt).Dot(n);
    const float x = contact.m_contactVelocity.x;
    const float restitution = std::fabs(x) < RESTITUTION_SPEED ? 0.0f : contact.m_restitution;
    contact.m_desiredDeltaVelocity = -x - restitution * (x - fromAcceleration);
}

void ContactResolver::PrepareContacts(float dt) {
    // Contacts left out of the passes are prepared too, so their events carry a
    // real closing speed.
    for (unsigned i = 0; i < m_contactCount; ++i) {
        Contact& contact = m_contacts[i];
        // Must come first, since LocalVelocity reads the basis.
        CalculateContactBasis(contact);
        contact.m_contactVelocity = Vector3();
        for (int k = 0; k < 2; ++k) {
            contact.m_relativeContactPosition[k] = Vector3();
            if (!IsMovable(contact.m_bodies[k])) continue;
            contact.m_relativeContactPosition[k] = contact.m_contactPoint - contact.m_bodies[k]->m_position;
            const Vector3 v = LocalVelocity(contact, k, dt);
            // The contact velocity is that of the first body relative to the second; the updates
            // in AdjustVelocities keep the same signs.
            if (k == 0) contact.m_contactVelocity += v;
            else contact.m_contactVelocity -= v;
        }
        CalculateDesiredDeltaVelocity(contact, dt);
    }
}

// Wakes the sleeping one of two movable bodies when the other is awake. An immovable body never
// causes a wake here.
void ContactResolver::MatchAwakeState(Contact& contact) {
    RigidBody* a = contact.m_bodies[0];
    RigidBody* b = contact.m_bodies[1];
    if (!IsMovable(a) || !IsMovable(b) || a->m_awake == b->m_awake) return;
    if (a->m_awake) b->Wake();
    else a->Wake();
}

// Shares the penetration out by how easily each body moves and turns at the contact. With inverse
// masses 1 and 3, no turning and penetration 0.4, the first moves 0.1 along the normal and the
// second 0.3 against it. The changes made are returned so that AdjustPositions can update other
// contacts.
void ContactResolver::ApplyPositionChange(Contact& contact, Vector3 linearChange[2], Vector3 angularChange[2]) {
    const Vector3& n = contact.m_contactNormal;
    float angularInertia[2] = {0.0f, 0.0f};
    float linearInertia[2] = {0.0f, 0.0f};
    float total = 0.0f;
    for (int k = 0; k < 2; ++k) {
        linearChange[k] = Vector3();
        angularChange[k] = Vector3();
        const RigidBody* body = contact.m_bodies[k];
        if (!IsMovable(body)) continue;
        const Vector3& r = contact.m_relativeContactPosition[k];
        // Movement along the normal at the contact point that a unit impulse causes through
        // rotation alone.
        angularInertia[k] = (body->m_inverseInertiaWorld * r.Cross(n)).Cross(r).Dot(n);
        linearInertia[k] = body->m_inverseMass;
        total += angularInertia[k] + linearInertia[k];
    }
    // Neither body can move; both changes are already zero, so the caller's updates have no
    // effect.
    if (!(total > 0.0f)) return;

    for (int k = 0; k < 2; ++k) {
        RigidBody* body = contact.m_bodies[k];
        if (!IsMovable(body)) continue;
        const Vector3& r = contact.m_relativeContactPosition[k];
        const float sign = k == 0 ? 1.0f : -1.0f;
        float angularMove = sign * contact.m_penetration * (angularInertia[k] / total);
        float linearMove = sign * contact.m_penetration * (linearInertia[k] / total);

        // Caps the turning share by the lever arm across the normal, since a large rotation would
        // make the linear estimate poor. The excess goes to the linear share, keeping the sum: 0.3
        // and 0.1 with a limit of 0.2 become 0.2 and 0.2.
        const float limit = ANGULAR_MOVE_LIMIT * (r - n * r.Dot(n)).Length();
        if (std::fabs(angularMove) > limit) {
            const float move = angularMove + linearMove;
            angularMove = angularMove >= 0.0f ? limit : -limit;
            linearMove = move - angularMove;
        }
        // Without angular inertia the angular move is 0 as well, and this test avoids dividing by
        // it.
        if (angularMove != 0.0f)
            angularChange[k] = (body->m_inverseInertiaWorld * r.Cross(n)) * (angularMove / angularInertia[k]);
        linearChange[k] = n * linearMove;

        body->m_position += linearChange[k];
        body->Wake();
        body->UpdateTransform();
        body->UpdateWorldInertia();
        KMAT::Quaternion q = body->m_orientation;
        q.AddScaledVector(angularChange[k], 1.0f);
        q.Normalize();
        body->SetOrientation(q);
    }
}

// Builds one list per movable body of the active contacts it is in. A node is a side number, 2 *
// contact + body index, so side 7 is body 1 of contact 3. The head sits in the body's
// m_resolverEntry, which must be -1 beforehand; otherwise the list would run on into old sides.
void ContactResolver::LinkContactsByBody() {
    // Backwards, so that every list runs in contact order.
    for (unsigned i = m_contactCount; i-- > 0;) {
        for (int b = 1; b >= 0; --b) {
            const int side = int(2 * i) + b;
            m_nextSharing[side] = -1;
            RigidBody* body = m_contacts[i].m_bodies[b];
            if (!m_active[i] || !IsMovable(body)) continue;
            m_nextSharing[side] = body->m_resolverEntry;
            body->m_resolverEntry = side;
        }
    }
}

// Puts every head back to -1, which the next LinkContactsByBody depends on.
void ContactResolver::UnlinkContactsByBody() {
    for (unsigned i = 0; i < m_contactCount; ++i)
        for (RigidBody* body : m_contacts[i].m_bodies)
            if (body) body->m_resolverEntry = -1;
}

// Calls update once for each active contact that shares a movable body with the picked one. The
// picked contact is in those lists too, and that is how its own values change after a correction.
template <class Update>
void ContactResolver::ForContactsSharingBodies(const Contact& picked, Update update) {
    // When the counter wraps to 0, old stamps could match new ones, so all are cleared and
    // counting restarts at 1.
    if (++m_visitStamp == 0) {
        for (unsigned& stamp : m_visitStamps) stamp = 0;
        m_visitStamp = 1;
    }
    for (const RigidBody* body : picked.m_bodies) {
        if (!IsMovable(body)) continue;
        for (int side = body->m_resolverEntry; side >= 0; side = m_nextSharing[side]) {
            const int i = side / 2;
            // A contact between the same two bodies appears in both lists; the stamp keeps it from
            // being updated twice.
            if (m_visitStamps[i] == m_visitStamp) continue;
            m_visitStamps[i] = m_visitStamp;
            update(m_contacts[i]);
        }
    }
}

// Repeatedly corrects the deepest active contact until none exceeds the epsilon or the iterations
// run out. Penetrations are adjusted from the movement at each contact point, with the relative
// positions from PrepareContacts left unchanged.
void ContactResolver::AdjustPositions() {
    Vector3 linearChange[2], angularChange[2];
    LinkContactsByBody();
    for (m_positionIterationsUsed = 0; m_positionIterationsUsed < m_positionIterations; ++m_positionIterationsUsed) {
        const int worst = WorstActive(m_contacts, m_active, m_contactCount, m_positionEpsilon,
                                      [](const Contact& c) { return c.m_penetration; });
        if (worst < 0) break;
        Contact& picked = m_contacts[worst];
        MatchAwakeState(picked);
        ApplyPositionChange(picked, linearChange, angularChange);

        ForContactsSharingBodies(picked, [&](Contact& other) {
            for (int b = 0; b < 2; ++b) {
                if (!IsMovable(other.m_bodies[b])) continue;
                for (int k = 0; k < 2; ++k) {
                    if (other.m_bodies[b] != picked.m_bodies[k]) continue;
                    const Vector3 delta =
                        linearChange[k] + angularChange[k].Cross(other.m_relativeContactPosition[b]);
                    const float along = delta.Dot(other.m_contactNormal);
                    // Moving body 0 along the normal separates the pair and moving body 1 along it
                    // pushes them together: 0.1 takes 0.1 off for body 0 and adds 0.1 for body 1.
                    other.m_penetration += b == 1 ? along : -along;
                }
            }
        });
    }
    UnlinkContactsByBody();
}

// Divides the wanted velocity change by the change a unit impulse along the normal causes. With
// inverse masses of 0.5 each, no turning and a wanted change of 2, the impulse is 2. At least one
// body must be movable, or the divisor is 0.
Vector3 ContactResolver::FrictionlessImpulse(const Contact& contact) {
    const Vector3& n = contact.m_contactNormal;
    float perUnitImpulse = 0.0f;
    for (int k = 0; k < 2; ++k) {
        const RigidBody* body = contact.m_bodies[k];
        if (!IsMovable(body)) continue;
        const Vector3& r = contact.m_relativeContactPosition[k];
        perUnitImpulse += (body->m_inverseInertiaWorld * r.Cross(n)).Cross(r).Dot(n) + body->m_inverseMass;
    }
    return Vector3(contact.m_desiredDeltaVelocity / perUnitImpulse, 0.0f, 0.0f);
}

Vector3 ContactResolver::FrictionImpulse(const Contact& contact) {
    Matrix3 w(0, 0, 0, 0, 0, 0, 0, 0, 0);
    float inverseMass = 0.0f;
    for (int k = 0; k < 2; ++k) {
        const RigidBody* body = contact.m_bodies[k];
        if (!IsMovable(body)) continue;
        const Matrix3 s = CrossMatrix(contact.m_relativeContactPosition[k]);
        w = Sum(w, Scaled(s * body->m_inverseInertiaWorld * s, -1.0f));
        inverseMass += body->m_inverseMass;
    }
    const Matrix3& c = contact.m_contactToWorld;
    // Restates the matrix in contact space; linear motion then adds the inverse masses on the
    // diagonal. Its inverse turns a wanted velocity change into an impulse.
    Matrix3 d = c.Transposed() * w * c;
    d(0, 0) += inverseMass;
    d(1, 1) += inverseMass;
    d(2, 2) += inverseMass;
    Matrix3 k;  // identity when d is singular
    k.SetInverse(d);

    const float desired = contact.m_desiredDeltaVelocity;
    // Asks for the wanted normal change and for all sliding to stop, as if friction were strong
    // enough.
    Vector3 impulse = k * Vector3(desired, -contact.m_contactVelocity.y, -contact.m_contactVelocity.z);
    const float planar = std::sqrt(impulse.y * impulse.y + impulse.z * impulse.z);
    const float mu = contact.m_friction;
    // Past the friction limit the contact slides: the sideways direction is kept, its size is tied
    // to mu times the normal impulse, and the x row is solved again. With d the identity, mu 0.5
    // and a wanted change of 4, impulse (4, 3, 0) becomes (4, 2, 0).
    if (planar > mu * impulse.x) {
        const float u = impulse.y / planar, v = impulse.z / planar;
        impulse.x = desired / (d(0, 0) + d(0, 1) * mu * u + d(0, 2) * mu * v);
        impulse.y = mu * impulse.x * u;
        impulse.z = mu * impulse.x * v;
    }
    return impulse;
}

void ContactResolver::ApplyVelocityChange(Contact& contact, Vector3 velocityChange[2], Vector3 rotationChange[2]) {
    const Vector3 impulse = contact.m_friction == 0.0f ? FrictionlessImpulse(contact) : FrictionImpulse(contact);
    const Vector3 j = contact.m_contactToWorld * impulse;
    for (int k = 0; k < 2; ++k) {
        velocityChange[k] = Vector3();
        rotationChange[k] = Vector3();
        RigidBody* body = contact.m_bodies[k];
        if (!IsMovable(body)) continue;
        const Vector3& r = contact.m_relativeContactPosition[k];
        // The second body receives the opposite impulse; j x r equals r x -j.
        rotationChange[k] = body->m_inverseInertiaWorld * (k == 0 ? r.Cross(j) : j.Cross(r));
        velocityChange[k] = j * (k == 0 ? body->m_inverseMass : -body->m_inverseMass);
        body->m_angularVelocity += rotationChange[k];
        body->m_velocity += velocityChange[k];
        body->Wake();
    }
}

// Works like AdjustPositions, but picks the largest wanted velocity change. Separating contacts
// have a negative one and are not picked while the epsilon is not negative.
void ContactResolver::AdjustVelocities(float dt) {
    Vector3 velocityChange[2], rotationChange[2];
    LinkContactsByBody();
    for (m_velocityIterationsUsed = 0; m_velocityIterationsUsed < m_velocityIterations; ++m_velocityIterationsUsed) {
        const int worst = WorstActive(m_contacts, m_active, m_contactCount, m_velocityEpsilon,
                                      [](const Contact& c) { return c.m_desiredDeltaVelocity; });
        if (worst < 0) break;
        Contact& picked = m_contacts[worst];
        MatchAwakeState(picked);
        ApplyVelocityChange(picked, velocityChange, rotationChange);

        ForContactsSharingBodies(picked, [&](Contact& other) {
            for (int b = 0; b < 2; ++b) {
                if (!IsMovable(other.m_bodies[b])) continue;
                for (int k = 0; k < 2; ++k) {
                    if (other.m_bodies[b] != picked.m_bodies[k]) continue;
                    const Vector3 delta = other.m_contactToWorld.Transposed() *
                                          (velocityChange[k] + rotationChange[k].Cross(other.m_relativeContactPosition[b]));
                    if (b == 0) other.m_contactVelocity += delta;
                    else other.m_contactVelocity -= delta;
                    // The wanted change depends on the contact velocity just altered, so it is
                    // refreshed before the next pick.
                    CalculateDesiredDeltaVelocity(other, dt);
                }
            }
        });
    }
    UnlinkContactsByBody();
}

}  // namespace KPHY
