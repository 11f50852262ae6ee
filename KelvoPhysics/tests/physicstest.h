#pragma once
// Shared helpers of the physics tests: bodies of procedural shapes, and one
// world per test program (a world holds about 60 MiB).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bodyshape.h"
#include "physicsworld.h"
#include "quaternion.h"
#include "rigidbody.h"
#include "shapebox.h"
#include "shapefile.h"
#include "shapesphere.h"
#include "physicstest/shapefiles.h"
#include "testsupport/tempdir.h"

namespace physicstest {

inline void ExpectVec(const KMAT::Vector3& actual, float x, float y, float z, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// Places a body and refreshes its transform and world inertia.
inline void Place(KPHY::RigidBody& body, KMAT::Vector3 position,
                  KMAT::Quaternion orientation = KMAT::Quaternion::Identity()) {
    body.m_position = position;
    body.m_orientation = orientation;
    body.UpdateTransform();
    body.UpdateWorldInertia();
}

inline KMAT::Quaternion AxisAngle(KMAT::Vector3 axis, float degrees) {
    axis.Normalize();
    const float h = degrees * KMAT::PI / 360.0f;
    const float s = std::sin(h);
    return KMAT::Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(h));
}

// A body of the kind carrying one procedural sphere, as gameplay builds its
// ships and missiles.
inline KPHY::RigidBody* SphereBody(KPHY::PhysicsWorld& world, int kind, float radius, KMAT::Vector3 position) {
    KPHY::RigidBody* body = world.AllocateBody(kind);
    if (!body) return nullptr;
    world.AttachShape(*body, world.m_shapeLibrary.CreateSphere(radius, KMAT::Matrix4::Identity()));
    if (kind == KPHY::RigidBody::KIND_DYNAMIC) body->m_inverseMass = 1.0f;
    Place(*body, position);
    return body;
}

inline KPHY::RigidBody* BoxBody(KPHY::PhysicsWorld& world, int kind, KMAT::Vector3 half, KMAT::Vector3 position,
                                KMAT::Quaternion orientation = KMAT::Quaternion::Identity(),
                                const KMAT::Matrix4& local = KMAT::Matrix4::Identity()) {
    KPHY::RigidBody* body = world.AllocateBody(kind);
    if (!body) return nullptr;
    world.AttachShape(*body, world.m_shapeLibrary.CreateBox(half, local));
    if (kind == KPHY::RigidBody::KIND_DYNAMIC) body->m_inverseMass = 1.0f;
    Place(*body, position, orientation);
    return body;
}

// One world per test program over a temp shape folder; SetUpTestSuite writes
// the shape files the suite names.
class WorldTest : public ::testing::Test {
protected:
    static void MakeWorld(const std::vector<std::pair<std::string, std::string>>& files) {
        s_folder = std::make_unique<testsupport::TempDir>();
        for (const auto& [name, bytes] : files) s_folder->Write(name, bytes);
        s_world = std::make_unique<KPHY::PhysicsWorld>(KUTL::Path(s_folder->Str()), 0);
    }
    static void TearDownTestSuite() {
        s_world.reset();
        s_folder.reset();
    }

    void TearDown() override { s_world->Reset(); }

    // What the physics system does before a step or a cast, with the static
    // grid rebuilt whether dirty or not.
    static void Rebuild() {
        s_world->m_staticGridDirty = true;
        s_world->RefreshGrids();
    }

    static KPHY::PhysicsWorld& World() { return *s_world; }

    static inline std::unique_ptr<testsupport::TempDir> s_folder;
    static inline std::unique_ptr<KPHY::PhysicsWorld> s_world;
};

}  // namespace physicstest
