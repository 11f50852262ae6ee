/*
 * Steps a rigid body through time from the forces and torques gathered on it, lets it fall asleep
 * once its motion fades, and keeps one bit per other body it has contact with. Forces pile up
 * between steps; Integrate turns them into velocity, then position and orientation, and finally
 * rebuilds the transform and the world inertia that depends on it. An inverse mass of 0 marks a
 * body that Integrate never moves. Contact events are recorded first and then turned into flags,
 * and the old flags have to be cleared before the next rebuild.
 */
#include "rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bodyshape.h"
#include "physicsworld.h"
#include "shapebase.h"

namespace KPHY {

namespace {

// The largest finite float, used as the mass of a body whose inverse mass is 0.
constexpr float IMMOVABLE_MASS = 3.4028235e38f;

// Takes the upper left 3x3 part, which leaves out the translation held in the fourth column.
KMAT::Matrix3 RotationOf(const KMAT::Matrix4& m) {
    return KMAT::Matrix3(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
}

// Adjugate over determinant in double precision, so tensors of huge masses
// (an immovable body's) give tiny inverses instead of overflowing. False and
// `out` untouched when the determinant is exactly 0.
bool InvertInDouble(const double m[9], KMAT::Matrix3& out) {
    // Cofactors of the first row, used both for the determinant and as the first column of the
    // inverse. For a diagonal of 2, 4, 5, c00 is 20 and the determinant 40, so the first entry
    // becomes 20 / 40 = 0.5.
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (det == 0.0) return false;
    const double inv = 1.0 / det;
    out = KMAT::Matrix3(float(c00 * inv), float((m[2] * m[7] - m[1] * m[8]) * inv),
                        float((m[1] * m[5] - m[2] * m[4]) * inv), float(c01 * inv),
                        float((m[0] * m[8] - m[2] * m[6]) * inv), float((m[2] * m[3] - m[0] * m[5]) * inv),
                        float(c02 * inv), float((m[1] * m[6] - m[0] * m[7]) * inv),
                        float((m[0] * m[4] - m[1] * m[3]) * inv));
    return true;
}

}  // namespace

RigidBody::RigidBody()
    : m_linearDamping(DEFAULT_DAMPING, DEFAULT_DAMPING, DEFAULT_DAMPING),
      m_angularDamping(DEFAULT_DAMPING),
      m_motion(WAKE_MOTION) {
    std::memset(m_contactFlags, 0, sizeof m_contactFlags);
    std::memset(m_contactList, 0, sizeof m_contactList);
}

// Returns the body's settings, motion and contacts to their defaults. Position, orientation,
// transform and inertia keep their values. The pow memos can stay because they check their inputs
// on each call.
void RigidBody::Reset() {
    m_contactEvents.clear();
    ClearContactFlags();
    m_bodyShapes.clear();
    m_forceAccumulator = KMAT::Vector3();
    m_torqueAccumulator = KMAT::Vector3();
    m_velocity = KMAT::Vector3();
    m_angularVelocity = KMAT::Vector3();
    m_acceleration = KMAT::Vector3();
    // With inverse mass 0, Integrate does nothing until a positive value is set.
    m_inverseMass = 0.0f;
    m_friction = 0.0f;
    m_restitution = 0.0f;
    m_maxLinearSpeed = 0.0f;
    m_maxAngularSpeed = 0.0f;
    m_linearDamping = KMAT::Vector3(DEFAULT_DAMPING, DEFAULT_DAMPING, DEFAULT_DAMPING);
    m_angularDamping = DEFAULT_DAMPING;
    m_motion = WAKE_MOTION;
    m_awake = true;
    m_canSleep = true;
    m_enabled = true;
    m_timeScale = 1.0f;
    m_index = -1;
    m_outOfWorld = false;
}

void RigidBody::UpdateTransform() {
    const float x = m_orientation.i, y = m_orientation.j, z = m_orientation.k, w = m_orientation.r;
    // The rotation part holds only for a unit quaternion, so the orientation must be normalized
    // first. A quarter turn about z has z = w = 0.7071, which makes the first row 0, -1, 0
    // followed by the x position.
    m_transform = KMAT::Matrix4(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, m_position.x,
                                2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, m_position.y,
                                2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y, m_position.z,
                                0, 0, 0, 1);
}

// Turns the local inverse inertia into world axes as R * I * R transposed. It reads m_transform,
// so UpdateTransform has to run first.
void RigidBody::UpdateWorldInertia() {
    const KMAT::Matrix3 r = RotationOf(m_transform);
    m_inverseInertiaWorld = r * m_inverseInertiaLocal * r.Transposed();
}

// The motion average is raised as well, since a body that fell asleep holds a value below
// SLEEP_MOTION and could doze off again in the next step.
void RigidBody::Wake() {
    m_awake = true;
    m_motion = WAKE_MOTION;
}

// The torque is the arm from m_position crossed with the force: a force of (0, 10, 0) applied 2
// units along x gives a torque of (0, 0, 20).
void RigidBody::AddForceAtPoint(const KMAT::Vector3& force, const KMAT::Vector3& point) {
    m_forceAccumulator += force;
    m_torqueAccumulator += (point - m_position).Cross(force);
    Wake();
}

void RigidBody::SetOrientation(const KMAT::Quaternion& orientation) {
    m_orientation = orientation;
    m_orientation.Normalize();
    // Integrate skips these bodies, so their matrices have to be rebuilt here. For the others
    // m_transform shows the new orientation only after their next Integrate.
    if (m_inverseMass <= 0.0f || !m_enabled) {
        UpdateTransform();
        UpdateWorldInertia();
    }
    Wake();
}

// Sizes the body by the farthest support point along each positive axis over all its shapes. Only
// the local inverse is set; UpdateWorldInertia has to follow for the world one to match.
void RigidBody::ComputeInertiaFromShapes() {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (m_world) {
        for (int index : m_bodyShapes) {
            const BodyShape* bodyShape = m_world->GetBodyShape(m_kind, index);
            if (!bodyShape || !bodyShape->m_shape) continue;
            // Named variables are needed because GetSupportPoint takes a non-const reference,
            // which cannot bind to a temporary.
            KMAT::Vector3 dx(1, 0, 0), dy(0, 1, 0), dz(0, 0, 1);
            x = std::max(x, bodyShape->m_shape->GetSupportPoint(dx).x);
            y = std::max(y, bodyShape->m_shape->GetSupportPoint(dy).y);
            z = std::max(z, bodyShape->m_shape->GetSupportPoint(dz).z);
        }
    }
    // The tensor is built in double because the determinant multiplies three entries that scale
    // with the mass. With the immovable mass that is around 1e114, far beyond float but well
    // within double.
    const double mass = m_inverseMass == 0.0f ? double(IMMOVABLE_MASS) : 1.0 / double(m_inverseMass);
    const double k = mass * 0.25;
    const double x4 = std::pow(double(x), 4), y4 = std::pow(double(y), 4), z4 = std::pow(double(z), 4);
    const double tensor[9] = {(y4 + z4) * k, -0.0, -0.0, -0.0, (x4 + z4) * k, -0.0, -0.0, -0.0, (x4 + y4) * k};
    // If at least two of the three sizes are 0, as for a body without shapes, the determinant is 0
    // and the previous inverse stays in place.
    InvertInDouble(tensor, m_inverseInertiaLocal);
}

void RigidBody::Integrate(float dt, bool clearAccumulators) {
    // Leaving here also leaves the accumulators uncleared, so forces on a skipped body remain
    // until a step does run.
    if (!m_awake || !m_enabled || m_inverseMass <= 0.0f) return;
    const float t = dt * m_timeScale;

    m_lastAcceleration = m_acceleration + m_forceAccumulator * m_inverseMass;
    // Damping is the share of velocity kept per unit of time, raised to the step length, so two
    // half steps damp as much as one full step. With 0.9 and t = 0.5 the factor is about 0.949.
    m_velocity.x = (m_velocity.x + t * m_lastAcceleration.x) * m_powMemos[0](m_linearDamping.x, t);
    m_velocity.y = (m_velocity.y + t * m_lastAcceleration.y) * m_powMemos[1](m_linearDamping.y, t);
    m_velocity.z = (m_velocity.z + t * m_lastAcceleration.z) * m_powMemos[2](m_linearDamping.z, t);
    // A limit of 0 means no limit. The clamp comes before the move so that the position never
    // advances faster than the limit.
    if (m_maxLinearSpeed > 0.0f) m_velocity.ClampLength(m_maxLinearSpeed);
    m_position += m_velocity * t;

    const KMAT::Vector3 angularAcceleration = m_inverseInertiaWorld * m_torqueAccumulator;
    m_angularVelocity += angularAcceleration * t;
    m_angularVelocity *= m_powMemos[3](m_angularDamping, t);
    if (m_maxAngularSpeed > 0.0f) m_angularVelocity.ClampLength(m_maxAngularSpeed);

    m_orientation.AddScaledVector(m_angularVelocity, t);
    // Adding a scaled vector changes the quaternion's length, and UpdateTransform needs a unit
    // one.
    m_orientation.Normalize();
    UpdateTransform();
    UpdateWorldInertia();

    // Passing false keeps the same forces acting over several consecutive steps.
    if (clearAccumulators) {
        m_forceAccumulator = KMAT::Vector3();
        m_torqueAccumulator = KMAT::Vector3();
    }

    if (m_canSleep) {
        // A running average whose old part halves per unit of scaled time. At t = 1 a motion of 4
        // with no activity drops to 2.
        const float bias = m_powMemos[4](0.5f, t);
        const float activity = m_velocity.LengthSquared() + m_angularVelocity.LengthSquared();
        m_motion = activity * (1.0f - bias) + bias * m_motion;
        if (m_motion < SLEEP_MOTION) {
            m_awake = false;
            // Cleared so that the body does not resume its leftover drift when it is woken.
            m_velocity = KMAT::Vector3();
            m_angularVelocity = KMAT::Vector3();
        } else if (m_motion > MAX_MOTION) {
            // Without the cap, a body that had moved very fast would need a long time at rest
            // before its average fell below SLEEP_MOTION.
            m_motion = MAX_MOTION;
        }
    }
}

// Remembers the last power, which pays off while damping and step length stay the same. Inputs are
// compared by their bits, so a changed damping is noticed without any call to invalidate, and even
// a NaN matches itself. Each use in Integrate has its own memo, so different bases do not evict
// each other.
float RigidBody::PowMemo::operator()(float base, float exponent) {
    uint32_t b, e;
    std::memcpy(&b, &base, sizeof b);
    std::memcpy(&e, &exponent, sizeof e);
    if (!m_valid || b != m_base || e != m_exponent) {
        m_value = std::pow(base, exponent);
        m_base = b;
        m_exponent = e;
        m_valid = true;
    }
    return m_value;
}

void RigidBody::RecordContactEvent(const ContactEvent& event) {
    if (!event.m_otherBody) return;
    const int other = event.m_otherBody->GetGlobalIndex();
    if (other < 0 || other >= GLOBAL_BODY_COUNT) return;
    m_contactEvents.emplace(ContactKey(other, event.m_kind), event);
}

// Sets the bit of each recorded body: index 70 is bit 6 of word 2. It restarts the list without
// clearing old bits, so ClearContactFlags must run first. The other bodies must still exist, as
// their index is read again.
void RigidBody::RebuildContactFlags() {
    m_contactListCount = 0;
    for (const auto& [key, event] : m_contactEvents) {
        const int other = event.m_otherBody->GetGlobalIndex();
        if (other < 0 || other >= GLOBAL_BODY_COUNT) continue;
        m_contactFlags[other / 32] |= 1u << (other % 32);
        if (m_contactListCount < CONTACT_LIST_SIZE) m_contactList[m_contactListCount] = other;
        // Counts on past the end of the list, so that ClearContactFlags can tell the list is
        // incomplete.
        ++m_contactListCount;
    }
}

// Clears only the listed bits when the list is complete, and wipes the whole array when it
// overflowed. A body listed twice does no harm, as clearing a bit again changes nothing.
void RigidBody::ClearContactFlags() {
    if (m_contactListCount > CONTACT_LIST_SIZE) {
        std::memset(m_contactFlags, 0, sizeof m_contactFlags);
    } else {
        for (int i = 0; i < m_contactListCount; ++i) {
            const int other = m_contactList[i];
            m_contactFlags[other / 32] &= ~(1u << (other % 32));
        }
    }
    m_contactListCount = 0;
}

}  // namespace KPHY
