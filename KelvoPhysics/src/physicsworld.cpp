/*
 * Owns the bodies and their shapes in fixed pools and advances the simulation. Creating a body
 * takes a slot for it and one for each of its shapes; destroying it marks those slots released,
 * and their data is cleaned when they are taken again. StepFrame drives the time steps: each Step
 * integrates the bodies, finds pairs, turns them into contacts and resolves these. RefreshGrids
 * has to run before each step, because it rebuilds the grids and zeroes the pair and contact
 * counts.
 */
#include "physicsworld.h"

#include "shapebase.h"
#include "shapesphere.h"

namespace KPHY {

PhysicsWorld::PhysicsWorld(const KUTL::Path& shapeFolder, int reloadDelayMs)
    : m_shapeLibrary(shapeFolder, reloadDelayMs),
      m_grid(this),
      m_narrowPhase(this),
      m_contactResolver(this, 0.01f, 0.01f),
      m_rayCaster(this) {
    // Bodies and subsystems hold this world's address, so the world must not be moved or copied
    // once built.
    for (RigidBody& body : m_simulatedBodyPool) body.m_world = this;
    for (RigidBody& body : m_staticBodyPool) body.m_world = this;

    // Pair masks (by candidate kind), response masks (by second body's kind), ray
    // masks (by ray layer); bit k stands for body kind k.
    const int masks[LAYER_MASK_COUNT] = {0, 12, 22, 6, 4, 0, 0, 12, 6, 6, 0, 0, 6, 2, 54, 2};
    // As an example of the bit order, 22 is binary 10110 and stands for kinds 1, 2 and 4.
    for (int i = 0; i < LAYER_MASK_COUNT; ++i) m_layerMasks[i] = masks[i];
}

PhysicsWorld::~PhysicsWorld() = default;

// Takes the lowest slot not in use, or returns null when the pool for this kind is full. A
// released body is reset only now, so its old values stay readable until the slot is reused.
RigidBody* PhysicsWorld::AllocateBody(int kind) {
    RigidBody* pool = GetBodyPool(kind);
    const int size = BodyPoolSize(kind);
    for (int slot = 0; slot < size; ++slot) {
        RigidBody& body = pool[slot];
        if (body.m_slotState == RigidBody::SLOT_USED) continue;
        if (body.m_slotState == RigidBody::SLOT_RELEASED) body.Reset();
        body.m_kind = kind;
        body.m_index = slot;
        body.m_slotState = RigidBody::SLOT_USED;
        return &body;
    }
    return nullptr;
}

BodyShape* PhysicsWorld::AllocateBodyShape(int kind) {
    BodyShape* pool = GetShapePool(kind);
    const int size = ShapePoolSize(kind);
    for (int slot = 0; slot < size; ++slot) {
        BodyShape& shape = pool[slot];
        if (shape.m_slotState == BodyShape::SLOT_USED) continue;
        // The body and shape pointers of the former user are not cleared here; AttachShape
        // overwrites both.
        if (shape.m_slotState == BodyShape::SLOT_RELEASED) {
            shape.m_poolIndex = -1;
            shape.m_gridIndex = -1;
            shape.m_pairStamp = -1;
            shape.m_drawShape = false;
            shape.m_drawBounds = false;
        }
        shape.m_slotState = BodyShape::SLOT_USED;
        shape.m_poolIndex = slot;
        return &shape;
    }
    return nullptr;
}

BodyShape* PhysicsWorld::AttachShape(RigidBody& body, ShapeBase* shape) {
    BodyShape* bodyShape = AllocateBodyShape(body.m_kind);
    if (!bodyShape) return nullptr;
    // The index is a position in the pool for this body's kind, so it can be resolved only
    // together with m_kind.
    body.m_bodyShapes.push_back(bodyShape->m_poolIndex);
    bodyShape->m_body = &body;
    bodyShape->m_shape = shape;
    m_staticGridDirty = true;
    return bodyShape;
}

// A name known to the library makes a level body with all its shapes; an unknown name makes a
// procedural body with one sphere of radius 1. Null means that a pool was full.
RigidBody* PhysicsWorld::CreateBody(const std::string& shapeName) {
    const std::vector<ShapeBase*>* shapes = m_shapeLibrary.FindShapes(shapeName);
    RigidBody* body = AllocateBody(shapes ? RigidBody::KIND_LEVEL : RigidBody::KIND_PROCEDURAL);
    if (!body) return nullptr;
    // A reused slot still carries its former occupant's name; a stale name would
    // have this body rebuilt from the wrong list when that list is reloaded.
    body->m_shapeName.clear();

    if (!shapes) {
        ShapeSphere* sphere = m_shapeLibrary.CreateSphere(1.0f, KMAT::Matrix4::Identity());
        if (!AttachShape(*body, sphere)) {
            DestroyBody(body, true);
            return nullptr;
        }
    } else {
        for (ShapeBase* shape : *shapes) {
            if (!AttachShape(*body, shape)) {
                // Releases the body along with the shapes attached so far, so a failed creation
                // keeps no slots.
                DestroyBody(body, true);
                return nullptr;
            }
            body->m_shapeName = shapeName;
        }
    }
    m_staticGridDirty = true;
    return body;
}

// Without defer the static grid is rebuilt at once. With defer the caller must see to the rebuild,
// since the dirty flag is not set here; Reset uses this to rebuild once for many bodies.
void PhysicsWorld::DestroyBody(RigidBody* body, bool defer) {
    if (!body) return;
    for (int index : body->m_bodyShapes) {
        if (BodyShape* shape = GetBodyShape(body->m_kind, index)) shape->m_slotState = BodyShape::SLOT_RELEASED;
    }
    body->m_slotState = RigidBody::SLOT_RELEASED;
    if (!defer) m_grid.RebuildStatic();
}

void PhysicsWorld::Step(float dt, bool clearAccumulators) {
    // A zero time step only looks for pairs: nothing moves, and no callbacks or contacts are
    // processed.
    if (dt == 0.0f) {
        FindPairs();
        return;
    }
    for (auto& [argument, callback] : m_preStepCallbacks)
        if (callback) callback->Invoke(argument);
    for (RigidBody& body : m_simulatedBodyPool) {
        if (body.m_slotState == RigidBody::SLOT_USED && !body.m_outOfWorld) body.Integrate(dt, clearAccumulators);
    }
    FindPairs();
    RunNarrowPhase();
    ResolveContacts(dt);
}

void PhysicsWorld::RefreshGrids() {
    // The static grid is rebuilt only after a change, the dynamic one on each call because its
    // bodies move.
    if (m_staticGridDirty) {
        m_grid.RebuildStatic();
        m_staticGridDirty = false;
    }
    m_grid.RebuildDynamic();
    m_narrowPhase.m_pairCount = 0;
    m_contactResolver.m_contactCount = 0;
}

int PhysicsWorld::StepFrame(float frameTime, float fixedStep, float maxFrameTime) {
    // Brings the grids up to date with changes made since the last frame. The refresh after each
    // sub-step serves the next one, and the last also clears the contact count, so contacts cannot
    // be read through it after StepFrame.
    RefreshGrids();
    return ForEachSubStep(frameTime, fixedStep, maxFrameTime, [this](float length, bool clearAccumulators) {
        Step(length, clearAccumulators);
        RefreshGrids();
    });
}

void PhysicsWorld::Reset() {
    for (RigidBody& body : m_simulatedBodyPool)
        if (body.m_slotState == RigidBody::SLOT_USED) DestroyBody(&body, true);
    for (RigidBody& body : m_staticBodyPool)
        if (body.m_slotState == RigidBody::SLOT_USED) DestroyBody(&body, true);
    m_grid.RebuildStatic();
    m_grid.RebuildDynamic();
    m_narrowPhase.m_pairCount = 0;
    m_contactResolver.m_contactCount = 0;
    m_preStepCallbacks.clear();
    m_staticGridDirty = false;
}

// Only shapes of awake, enabled dynamic bodies with mass start a query, so two resting bodies are
// not paired from here.
void PhysicsWorld::FindPairs() {
    for (BodyShape& shape : m_simulatedShapePool) {
        if (shape.m_slotState != BodyShape::SLOT_USED || !shape.m_body) continue;
        const RigidBody& body = *shape.m_body;
        if (body.m_kind != RigidBody::KIND_DYNAMIC || body.m_outOfWorld || body.m_inverseMass <= 0.0f ||
            !body.m_awake || !body.m_enabled)
            continue;
        m_grid.Query(shape);
    }
    // The counter is static and thus shared between grids; one pass runs under a single value and
    // the next pass gets a new one.
    ++BroadPhaseGrid::s_pairStamp;
}

BodyShape* PhysicsWorld::GetBodyShape(int kind, int poolIndex) {
    if (poolIndex < 0 || poolIndex >= ShapePoolSize(kind)) return nullptr;
    return &GetShapePool(kind)[poolIndex];
}

const BodyShape* PhysicsWorld::GetBodyShape(int kind, int poolIndex) const {
    // The non-const version changes nothing, so casting const away only saves repeating the range
    // check.
    return const_cast<PhysicsWorld*>(this)->GetBodyShape(kind, poolIndex);
}

}  // namespace KPHY
