// Change detector: a fixed scene of every shape and pair kind, stepped sub-step
// by sub-step; the contact events of every sub-step and the final state of every
// body are hashed bit for bit. A change meant only to make the library
// faster must leave the pinned hash as it is; a change of the hash is a change
// of behaviour.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "contact.h"
#include "physicstest.h"

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;
using KPHY::ShapeBase;

constexpr float STEP = 1.0f / 240.0f;
constexpr int SUB_STEPS = 600;
// Hash of the scene after SUB_STEPS sub-steps.
constexpr uint64_t PINNED_HASH = 0xcb4a922b528ad537ull;

// An eight-sided frustum: `bottom` and `top` radii, half height h, centred on 0.
KPHY::ShapeFile::Hull Frustum(const std::string& name, float bottom, float top, float h) {
    constexpr int SIDES = 8;
    KPHY::ShapeFile::Hull hull;
    hull.m_name = name;
    for (int level = 0; level < 2; ++level) {
        const float r = level ? top : bottom;
        for (int i = 0; i < SIDES; ++i) {
            const float a = 2.0f * KMAT::PI * float(i) / SIDES;
            hull.m_points.push_back(KMAT::Vector4(r * std::cos(a), r * std::sin(a), level ? h : -h, 0.0f));
        }
    }
    for (int i = 1; i + 1 < SIDES; ++i) {
        hull.m_triangles.push_back({0, i + 1, i});
        hull.m_triangles.push_back({SIDES, SIDES + i, SIDES + i + 1});
    }
    for (int i = 0; i < SIDES; ++i) {
        const int j = (i + 1) % SIDES;
        hull.m_triangles.push_back({i, j, SIDES + j});
        hull.m_triangles.push_back({i, SIDES + j, SIDES + i});
    }
    return hull;
}

// A box hull whose top face falls towards +x.
KPHY::ShapeFile::Hull Ramp() {
    KPHY::ShapeFile::Hull hull = physicstest::BoxHull("ramp", {8, 6, 2}, {0, 0, -2});
    hull.m_points[7].z = -2.5f;
    hull.m_points[5].z = -2.5f;
    return hull;
}

// 64-bit FNV-1a over the bytes of values.
class Hash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) m_value = (m_value ^ bytes[i]) * 0x100000001b3ull;
    }
    void Add(float v) { Add(&v, sizeof v); }
    void Add(int v) { Add(&v, sizeof v); }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const KMAT::Quaternion& q) {
        Add(q.i);
        Add(q.j);
        Add(q.k);
        Add(q.r);
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

class ReferenceSceneTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() {
        MakeWorld({{"ramp.kshp", physicstest::ShapeBytes({Ramp()})},
                   {"pillar.kshp", physicstest::ShapeBytes({Frustum("pillar", 4.0f, 3.0f, 2.0f)})},
                   {"pebble.kshp", physicstest::ShapeBytes({Frustum("pebble", 1.5f, 1.0f, 0.75f)})}});
    }

    static RigidBody* Static(RigidBody* body, Vector3 position, KMAT::Quaternion orientation = {0, 0, 0, 1}) {
        physicstest::Place(*body, position, orientation);
        body->m_friction = 0.4f;
        body->m_restitution = 0.2f;
        return body;
    }

    // A dynamic body carrying one shape, with its inertia from that shape.
    static RigidBody* Dynamic(ShapeBase* shape, Vector3 position, Vector3 velocity,
                              KMAT::Quaternion orientation = {0, 0, 0, 1}) {
        RigidBody* body = World().AllocateBody(RigidBody::KIND_DYNAMIC);
        World().AttachShape(*body, shape);
        body->m_inverseMass = 1.0f;
        body->m_friction = 0.3f;
        physicstest::Place(*body, position, orientation);
        body->ComputeInertiaFromShapes();
        body->UpdateWorldInertia();
        body->m_velocity = velocity;
        body->m_acceleration = Vector3(0, 0, -200);
        return body;
    }

    static ShapeBase* Sphere(float radius) { return World().m_shapeLibrary.CreateSphere(radius, KMAT::Matrix4()); }
    static ShapeBase* Box(Vector3 half) { return World().m_shapeLibrary.CreateBox(half, KMAT::Matrix4()); }
};

TEST_F(ReferenceSceneTest, StepsToThePinnedState) {
    KPHY::PhysicsWorld& w = World();
    using physicstest::AxisAngle;

    // Static: a box floor, a hull ramp and a hull pillar from the shape files, a
    // level sphere, and a procedural sphere whose contacts are reported only.
    Static(physicstest::BoxBody(w, RigidBody::KIND_LEVEL, {40, 40, 1}, {}), {0, 0, -1});
    Static(w.CreateBody("ramp"), {-20, 0, 3}, AxisAngle({0, 0, 1}, 10));
    Static(w.CreateBody("pillar"), {20, -20, 2});
    Static(physicstest::SphereBody(w, RigidBody::KIND_LEVEL, 3.0f, {}), {0, 20, 1});
    RigidBody* ghost = w.CreateBody("no such shape");
    ASSERT_EQ(ghost->m_kind, RigidBody::KIND_PROCEDURAL);
    Static(ghost, {10, 10, 3});

    ShapeBase* pebble = (*w.m_shapeLibrary.FindShapes("pebble"))[0];
    Dynamic(Sphere(1.0f), {5, 5, 10}, {})->m_restitution = 0.6f;      // bounces on the floor
    Dynamic(Sphere(1.0f), {-5, -5, 1.0f}, {8, 0, 0});                  // slides on the floor
    Dynamic(Sphere(1.0f), {10, 0, 1.5f}, {5, 0, 0});                   // two spheres meeting
    Dynamic(Sphere(1.0f), {14, 0, 1.5f}, {-5, 0, 0});
    Dynamic(Box({1, 1, 1}), {0, -10, 5}, {}, AxisAngle({1, 1, 0}, 25));  // lands on an edge
    Dynamic(Box({1.5f, 1, 0.5f}), {0.5f, 20, 7}, {0, 1, 0}, AxisAngle({0, 1, 0}, 15));  // onto the level sphere
    Dynamic(pebble, {-10, 10, 4}, {0, 0, 0}, AxisAngle({1, 0, 0}, 30));  // hull onto the floor
    Dynamic(Sphere(1.0f), {-22, 0, 9}, {1, 0, 0});                       // down the ramp
    Dynamic(pebble, {21, -20, 9}, {0, 0, 0}, AxisAngle({0, 1, 1}, 40));  // hull onto the pillar
    Dynamic(Sphere(0.5f), {10, 10, 8}, {});                              // through the procedural sphere
    Dynamic(Sphere(1.0f), {1, -10, 9}, {});                              // onto the box
    Dynamic(Box({0.75f, 0.75f, 0.75f}), {-18, 1, 10}, {}, AxisAngle({1, 0, 0}, 5));  // box onto the ramp

    Hash hash;
    std::set<std::pair<int, int>> pairKinds;
    for (int step = 0; step < SUB_STEPS; ++step) {
        for (RigidBody& body : w.m_simulatedBodyPool) body.m_contactEvents.clear();
        w.RefreshGrids();
        w.Step(STEP, true);
        // The events of every sub-step, new and continuing ones alike.
        for (const RigidBody& body : w.m_simulatedBodyPool) {
            for (const auto& [key, event] : body.m_contactEvents) {
                hash.Add(body.m_index);
                hash.Add(key);
                hash.Add(event.m_otherBody->GetGlobalIndex());
                hash.Add(event.m_contactPoint);
                hash.Add(event.m_contactNormal);
                hash.Add(event.m_closingSpeed);
                hash.Add(event.m_penetration);
                hash.Add(event.m_kind);
            }
        }
        // Every body has one shape, so a contact of two bodies came from their pair.
        const KPHY::ContactResolver& resolver = w.m_contactResolver;
        for (unsigned p = 0; p < w.m_narrowPhase.m_pairCount; ++p) {
            const KPHY::BodyShapePair& pair = w.m_narrowPhase.m_pairs[p];
            for (unsigned i = 0; i < resolver.m_contactCount; ++i) {
                const RigidBody* const* bodies = resolver.m_contacts[i].m_bodies;
                if ((bodies[0] == pair.m_first->m_body && bodies[1] == pair.m_second->m_body) ||
                    (bodies[1] == pair.m_first->m_body && bodies[0] == pair.m_second->m_body))
                    pairKinds.insert({pair.m_first->m_shape->m_type, pair.m_second->m_shape->m_type});
            }
        }
    }

    // The final state of every used simulated body.
    for (const RigidBody& body : w.m_simulatedBodyPool) {
        if (body.m_slotState != RigidBody::SLOT_USED) continue;
        hash.Add(body.m_position);
        hash.Add(body.m_orientation);
        hash.Add(body.m_velocity);
        hash.Add(body.m_angularVelocity);
        hash.Add(int(body.m_awake));
    }

    // Every pair test found contacts (the searching shape first).
    const int S = ShapeBase::SPHERE, B = ShapeBase::BOX, M = ShapeBase::MESH;
    for (const auto& kinds :
         std::set<std::pair<int, int>>{{S, S}, {S, B}, {B, S}, {B, B}, {S, M}, {M, B}, {M, M}, {B, M}})
        EXPECT_EQ(pairKinds.count(kinds), 1u) << kinds.first << " against " << kinds.second;

    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash.Value()));
    EXPECT_EQ(hash.Value(), PINNED_HASH) << "scene hash " << text;
}

}  // namespace
