/*
 * Checks the physics world's fixed pools for space and builds a dynamic sphere body from one body
 * slot and one shape slot.
 */
#include "other/bodyslots.h"

#include "matrix4.h"
#include "rigidbody.h"
#include "shapesphere.h"

namespace VRN {

// Both pools must have a free slot, since a body without a shape is of no use. Each scan stops at
// the first free one.
bool HasFreeSlots(KPHY::PhysicsWorld& world, int kind) {
    bool body = false;
    KPHY::RigidBody* bodies = world.GetBodyPool(kind);
    for (int i = 0; i < KPHY::PhysicsWorld::BodyPoolSize(kind) && !body; ++i)
        body = bodies[i].m_slotState != KPHY::RigidBody::SLOT_USED;
    bool shape = false;
    KPHY::BodyShape* shapes = world.GetShapePool(kind);
    for (int i = 0; i < KPHY::PhysicsWorld::ShapePoolSize(kind) && !shape; ++i)
        shape = shapes[i].m_slotState != KPHY::BodyShape::SLOT_USED;
    return body && shape;
}

KPHY::RigidBody* MakeSphereBody(KPHY::PhysicsWorld& world, float radius) {
    KPHY::RigidBody* body = world.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC);
    if (!body) return nullptr;
    KPHY::BodyShape* shape = world.AllocateBodyShape(KPHY::RigidBody::KIND_DYNAMIC);
    if (!shape) {
        // Gives the body back, so a full shape pool does not also cost a body slot.
        world.DestroyBody(body, false);
        return nullptr;
    }
    shape->m_shape = world.m_shapeLibrary.CreateSphere(radius, KMAT::Matrix4::Identity());
    shape->m_body = body;
    // Body and shape refer to each other: the shape by pointer, the body by the shape's pool
    // index.
    body->m_bodyShapes.push_back(shape->m_poolIndex);
    world.m_staticGridDirty = true;
    return body;
}

}  // namespace VRN
