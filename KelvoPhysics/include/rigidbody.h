#pragma once
// The simulated object: pose, velocities, mass properties, damping and speed
// caps, sleep state and the contact events of the steps since the last dispatch.
// Bodies are elements of the world's fixed pools and are never allocated alone.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "contactevent.h"
#include "matrix3.h"
#include "matrix4.h"
#include "quaternion.h"
#include "vector3.h"

namespace KPHY {

class PhysicsWorld;

class RigidBody {
public:
    // Pool sizes; a body's global number puts the static pool after the simulated one.
    static constexpr int SIMULATED_POOL_SIZE = 64;
    static constexpr int STATIC_POOL_SIZE = 4096;
    static constexpr int GLOBAL_BODY_COUNT = SIMULATED_POOL_SIZE + STATIC_POOL_SIZE;
    static constexpr int CONTACT_LIST_SIZE = 128;

    // Body kinds. Static kinds (0, 1, 4) live in the static pools.
    enum Kind : int {
        KIND_NONE = 0,
        KIND_LEVEL = 1,       // level geometry from the shape library
        KIND_DYNAMIC = 2,     // ships, missiles: the only kind that searches for contacts
        KIND_UNUSED_3 = 3,
        KIND_PROCEDURAL = 4,  // procedural static bodies: contacts reported, never resolved
        KIND_UNUSED_5 = 5,
    };

    // Slot states.
    enum SlotState : int { SLOT_FREE = 0, SLOT_USED = 1, SLOT_RELEASED = 2 };

    RigidBody();
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    // Makes a released slot reusable. Keeps the pose, the transform, the last
    // acceleration, both inertia tensors, the kind and the shape name.
    void Reset();

    static bool IsStaticKind(int kind) { return kind == KIND_NONE || kind == KIND_LEVEL || kind == KIND_PROCEDURAL; }
    bool IsStatic() const { return IsStaticKind(m_kind); }
    // Pool-independent number: simulated slots 0..63, static slots 64..4159. Keys
    // the contact flags and events.
    int GetGlobalIndex() const { return IsStatic() ? SIMULATED_POOL_SIZE + m_index : m_index; }

    // m_transform from m_orientation (unit quaternion) and m_position.
    void UpdateTransform();
    // m_inverseInertiaWorld = R m_inverseInertiaLocal R^T.
    void UpdateWorldInertia();
    // Adds the force and its torque about the body's position; wakes the body.
    void AddForceAtPoint(const KMAT::Vector3& force, const KMAT::Vector3& point);
    // Stores the normalized orientation (zero becomes the identity); an immovable or
    // disabled body refreshes its transform and world inertia at once. Wakes the body.
    void SetOrientation(const KMAT::Quaternion& orientation);
    // m_inverseInertiaLocal from the extents of the attached shapes and the mass.
    void ComputeInertiaFromShapes();
    // One semi-implicit Euler step with per-axis damping, speed caps and sleep.
    void Integrate(float dt, bool clearAccumulators);

    // Stores the event unless one with the same other body and kind is stored.
    void RecordContactEvent(const ContactEvent& event);
    // Flags every other body named by a stored event.
    void RebuildContactFlags();
    // Clears the flags set by the last rebuild.
    void ClearContactFlags();
    // True when the last rebuild flagged the body of global number `other`: the
    // two were in contact at the end of the last step, so a contact between them
    // now continues. False for a number outside 0..4159.
    bool HasContactFlag(int other) const {
        if (other < 0 || other >= GLOBAL_BODY_COUNT) return false;
        return (m_contactFlags[other / 32] >> (other % 32)) & 1u;
    }
    // Map key of an event with the body of global number `other` and kind.
    static int ContactKey(int other, int kind) { return (other + kind) * (other + kind + 1) / 2 + kind; }

    void Wake();

    std::map<int, ContactEvent> m_contactEvents;
    // One bit per other body, by its global number (bit i % 32 of word i / 32): set
    // when an event with it was stored at the last rebuild.
    static constexpr int CONTACT_FLAG_WORDS = (GLOBAL_BODY_COUNT + 31) / 32;
    uint32_t m_contactFlags[CONTACT_FLAG_WORDS];
    // Global numbers flagged by the last rebuild. m_contactListCount counts every
    // flag set; when it exceeds the list, clearing wipes the whole flag array.
    int m_contactList[CONTACT_LIST_SIZE];
    int m_contactListCount = 0;
    PhysicsWorld* m_world = nullptr;
    int m_index = -1;
    std::vector<int> m_bodyShapes;  // body-shape pool indices, in attach order
    int m_kind = KIND_NONE;
    KMAT::Matrix4 m_transform;
    KMAT::Vector3 m_position;
    KMAT::Quaternion m_orientation;
    KMAT::Vector3 m_velocity;
    KMAT::Vector3 m_angularVelocity;
    KMAT::Vector3 m_linearDamping;
    float m_angularDamping;
    float m_maxLinearSpeed = 0.0f;   // 0: no cap
    float m_maxAngularSpeed = 0.0f;  // 0: no cap
    KMAT::Vector3 m_acceleration;
    KMAT::Vector3 m_lastAcceleration;
    KMAT::Vector3 m_forceAccumulator;
    float m_inverseMass = 0.0f;  // 0: immovable
    KMAT::Matrix3 m_inverseInertiaLocal;
    KMAT::Matrix3 m_inverseInertiaWorld;
    KMAT::Vector3 m_torqueAccumulator;
    float m_motion;
    bool m_awake = true;
    bool m_canSleep = true;
    float m_friction = 0.0f;
    float m_restitution = 0.0f;
    bool m_enabled = true;
    float m_timeScale = 1.0f;
    int m_slotState = SLOT_FREE;
    std::string m_shapeName;
    bool m_outOfWorld = false;
    // Scratch of the contact resolver's passes: the first contact side naming this
    // body in the pass's lists, -1 outside a pass.
    int m_resolverEntry = -1;

    static constexpr float DEFAULT_DAMPING = 0.999f;
    static constexpr float WAKE_MOTION = 0.6f;
    static constexpr float SLEEP_MOTION = 0.3f;
    static constexpr float MAX_MOTION = 3.0f;

private:
    // std::pow of the last arguments, compared bit for bit: a body stepped at one
    // length with unchanged damping calls it only when something changes.
    class PowMemo {
    public:
        float operator()(float base, float exponent);

    private:
        uint32_t m_base = 0;
        uint32_t m_exponent = 0;
        float m_value = 0.0f;
        bool m_valid = false;
    };
    // Damping factors of x, y, z, angular, and the sleep average's bias.
    PowMemo m_powMemos[5];
};

}  // namespace KPHY
