/*
 * Builds a falling sphere from the physics world's pools, gives it an entity, and repeats this on
 * a schedule. DropSphere takes the body and its shape first and makes the entity only when it has
 * both, so a full pool leaves no empty entity in the level. SphereDropper::Update is called with
 * the running update number and counts a drop only when it succeeded.
 */
#include "sandbox/spheredrop.h"

#include "bodyshape.h"
#include "components/body.h"
#include "components/destructible.h"
#include "components/emitter.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "physicsworld.h"
#include "rigidbody.h"
#include "shapesphere.h"
#include "sandbox/collisionprinter.h"
#include "systems/physics.h"

namespace sandbox {

bool DropSphere(KENG::Engine& engine, const std::string& name, const KMAT::Vector3& position, float radius,
                bool printCollisions) {
    KUTL::KelvoPointer<KENG::Physics> physics = engine.GetSystem<KENG::Physics>();
    if (!physics) return false;
    KPHY::PhysicsWorld& world = physics->m_world;
    KPHY::RigidBody* rigid = world.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC);
    if (!rigid) return false;
    KPHY::BodyShape* shape = world.AllocateBodyShape(KPHY::RigidBody::KIND_DYNAMIC);
    if (!shape) {
        // The body is already taken from the pool at this point and has to go back.
        world.DestroyBody(rigid, true);
        return false;
    }
    shape->m_shape = world.m_shapeLibrary.CreateSphere(radius, KMAT::Matrix4::Identity());
    shape->m_body = rigid;
    // Body and shape are linked both ways: the shape points to its body, the body lists the shape
    // by pool index.
    rigid->m_bodyShapes.push_back(shape->m_poolIndex);
    rigid->m_inverseMass = 1.0f;
    rigid->m_position = position;
    // The world has no gravity of its own: the body carries it, and stays awake.
    rigid->m_acceleration = KMAT::Vector3(0.0f, 0.0f, -9.81f);
    rigid->m_canSleep = false;
    // Comes after the shape is listed, since the inertia is computed from the body's shapes.
    rigid->ComputeInertiaFromShapes();
    rigid->UpdateTransform();
    rigid->UpdateWorldInertia();
    rigid->Wake();
    world.m_staticGridDirty = true;

    KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(name);
    entity->GetTransform()->StoreTranslation(position);
    if (printCollisions) entity->AddComponent<CollisionPrinter>();
    KUTL::KelvoPointer<KENG::Body> body = entity->AddComponent<KENG::Body>();
    body->SetRigidBody(rigid);
    // The rigid body, the entity's transform and the Body are all given the same position, so they
    // start out in agreement.
    body->SetPosition(position);
    body->m_drawShapes = true;
    // Killed (by a kill box), it explodes with its sound.
    entity->AddComponent<KENG::Destructible>()->m_effectArchetype = "explosion";
    entity->AddComponent<KENG::Emitter>();
    return true;
}

void SphereDropper::Update(long update) {
    // Over the floor in front of the crates, the crates' lids and their edges.
    static const KMAT::Vector3 kDrops[kCount] = {
        {-3.0f, -8.0f, 8.0f},   {-6.0f, 4.3f, 9.0f}, {5.5f, 8.0f, 10.0f}, {1.0f, -3.0f, 8.0f},
        {-2.0f, 6.0f, 11.0f}, {3.0f, 2.0f, 9.0f},  {0.5f, -2.2f, 12.0f}, {-5.0f, -5.0f, 8.0f},
    };
    // The first drop is due at update 30 and the eighth at 240. The test against kInterval keeps
    // out update 0, which the remainder alone would let through. After a failed drop the same
    // sphere is tried again 30 updates later.
    if (m_dropped >= kCount || update < kInterval || update % kInterval != 0) return;
    KUTL::KelvoPointer<KENG::Entity> floor = m_engine.FindEntity("Floor");
    if (!floor || !floor->GetTransform()) return;
    // The drops are offsets from the floor's position: with the floor at (0, 0, 1), Sphere1 starts
    // at (-3, -8, 9).
    const KMAT::Vector3 at = floor->GetTransform()->GetTranslation() + kDrops[m_dropped];
    if (DropSphere(m_engine, "Sphere" + std::to_string(m_dropped + 1), at, 0.5f, m_print)) ++m_dropped;
}

}  // namespace sandbox
