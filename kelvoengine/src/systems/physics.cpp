/*
 * Connects the physics world with the engine's Body components. Update reloads changed shapes,
 * reads the debug keys and steps the world unless halted; RayCast asks the world and turns its
 * answer into engine terms. Two arrays of component pointers run parallel to the world's static
 * and simulated body pools, and Entry finds the place that belongs to a rigid body. The level and
 * shutdown signals set a flag that is handed to the world whenever a body is destroyed.
 */
#include "systems/physics.h"

#include "delegate.h"
#include "device/idevice.h"
#include "physicsray.h"
#include "profilingtimer.h"
#include "records/color.h"

#include "components/body.h"
#include "engine/engine.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace KENG {

namespace {

struct WorldOptions {
    KUTL::Path shapeFolder = KPHY::ShapeLibrary::DEFAULT_FOLDER;
    int reloadDelayMs = KPHY::ShapeLibrary::DEFAULT_RELOAD_DELAY_MS;
};

// Created on first use, so the options can be set before any Physics object exists. The
// constructor reads them once; a later change reaches only objects made afterwards.
WorldOptions& Options() {
    static WorldOptions options;
    return options;
}

}  // namespace

Physics::Physics() : m_world(Options().shapeFolder, Options().reloadDelayMs) {}

void Physics::SetWorldOptions(const KUTL::Path& shapeFolder, int reloadDelayMs) {
    Options().shapeFolder = shapeFolder;
    Options().reloadDelayMs = reloadDelayMs;
}

void Physics::ResetWorldOptions() { Options() = WorldOptions(); }

KUTL::MetaType* Physics::GetMeta() const { return KUTL::MetaOf<Physics>(); }

void Physics::Start(float dt) {
    (void)dt;
    Engine* engine = GetEngine();
    if (!engine) return;
    // The delegates are built from this tracked pointer, and Shutdown builds them again from the
    // same pointer and methods so that Disconnect can match them.
    KUTL::KelvoPointer<Physics> self = m_self;
    if (Game* game = engine->GetGame().Get()) {
        game->m_levelLoadingSignal.Connect(KUTL::MakeDelegate(self, &Physics::OnLevelLoading));
        game->m_levelLoadedSignal.Connect(KUTL::MakeDelegate(self, &Physics::OnLevelLoaded));
    }
    engine->m_shutdownSignal.Connect(KUTL::MakeDelegate(self, &Physics::OnEngineShutdown));
}

void Physics::Shutdown() {
    Engine* engine = GetEngine();
    if (!engine) return;
    KUTL::KelvoPointer<Physics> self = m_self;
    if (Game* game = engine->GetGame().Get()) {
        game->m_levelLoadingSignal.Disconnect(KUTL::MakeDelegate(self, &Physics::OnLevelLoading));
        game->m_levelLoadedSignal.Disconnect(KUTL::MakeDelegate(self, &Physics::OnLevelLoaded));
    }
    engine->m_shutdownSignal.Disconnect(KUTL::MakeDelegate(self, &Physics::OnEngineShutdown));
}

void Physics::OnLevelLoading() { m_deferGridRebuild = true; }
void Physics::OnLevelLoaded() { m_deferGridRebuild = false; }
// Nothing in this class sets the flag back after shutdown except the end of another level load.
void Physics::OnEngineShutdown() { m_deferGridRebuild = true; }

void Physics::Update(float dt) {
    KUTL::Performance::ProfilingTimer timer("void __cdecl KENG::Physics::Update(float)");
    // Reloading comes before the halt test, so edited shapes appear even while paused. The static
    // grid is marked because it may still reflect the old shapes.
    if (m_world.m_shapeLibrary.Update()) {
        ReloadChangedShapes();
        m_world.m_staticGridDirty = true;
    }
    // Must stay above the halt test, or the key that ends a pause would not be read during it.
    ReadDebugKeys();
    // Time above the limit is dropped, not made up later: with a limit of 0.1, a frame of 0.5
    // seconds steps only 0.1.
    const float remaining = dt < m_maxFrameTime ? dt : m_maxFrameTime;
    if (IsHalted()) return;
    m_world.StepFrame(remaining, m_fixedStep, m_maxFrameTime);
}

void Physics::ReadDebugKeys() {
    // Cleared first, so a request lasts one update and does not linger when there is no Input
    // system.
    m_stepRequested = false;
    KUTL::KelvoPointer<Input> input = GetSystem<Input>();
    if (!input.Get()) return;
    if (input->IsDown(VK_T)) {
        // Both switches need T held, and they use the trigger test so that one press flips them
        // once, not in every update.
        if (input->IsTriggered(VK_L)) m_drawRays = !m_drawRays;
        if (input->IsTriggered(VK_P)) m_paused = !m_paused;
    }
    // Comma asks for a step once per press, period in every update while it is held.
    m_stepRequested = input->IsTriggered(VK_COMMA) || input->IsDown(VK_PERIOD);
}

bool Physics::RayCast(RaycastResult* result, const KMAT::Vector3& origin, const KMAT::Vector3& direction,
                      float length, int layer) {
    // The static grid is brought up to date first, so the ray does not test outdated static
    // bodies.
    if (m_world.m_staticGridDirty) {
        m_world.m_grid.RebuildStatic();
        m_world.m_staticGridDirty = false;
    }
    const KPHY::RayHit* hit = m_world.m_rayCaster.Cast(KPHY::Ray{origin, direction, length, layer});
    if (m_drawRays) DrawRay(origin, direction, length, hit);
    // A null result is allowed for callers who only want to know whether something was hit. On a
    // miss a given result is reset, so no old hit stays in it.
    if (!result) return hit != nullptr;
    if (hit) {
        // The component may be empty even on a hit, if none was registered for that body.
        result->body = GetBody(hit->m_body);
        result->point = hit->m_point;
        result->normal = hit->m_normal;
        result->distance = hit->m_distance;
    } else {
        *result = RaycastResult();
    }
    return hit != nullptr;
}

KPHY::RigidBody* Physics::CreateBody(const std::string& shapeName) { return m_world.CreateBody(shapeName); }

// The index alone does not tell the pool, so the address is compared too. A simulated body with
// index 3 fails the static test, because its address is not that of static slot 3, and is then
// found in the simulated pool. Null for a body of neither pool.
KUTL::KelvoPointer<Body>* Physics::Entry(const KPHY::RigidBody* body) {
    if (!body) return nullptr;
    const int index = body->m_index;
    if (index >= 0 && index < KPHY::PhysicsWorld::STATIC_BODY_COUNT && body == &m_world.m_staticBodyPool[index])
        return &m_staticBodies[index];
    if (index >= 0 && index < KPHY::PhysicsWorld::SIMULATED_BODY_COUNT && body == &m_world.m_simulatedBodyPool[index])
        return &m_simulatedBodies[index];
    return nullptr;
}

const KUTL::KelvoPointer<Body>* Physics::Entry(const KPHY::RigidBody* body) const {
    // The cast is harmless because the other overload only works out an address, and the result is
    // const again.
    return const_cast<Physics*>(this)->Entry(body);
}

void Physics::RegisterBody(const KUTL::KelvoPointer<Body>& body) {
    if (!body.Get()) return;
    if (KUTL::KelvoPointer<Body>* entry = Entry(body->GetRigidBody())) *entry = body;
}

KUTL::KelvoPointer<Body> Physics::GetBody(const KPHY::RigidBody* body) const {
    const KUTL::KelvoPointer<Body>* entry = Entry(body);
    return entry ? *entry : KUTL::KelvoPointer<Body>();
}

void Physics::DestroyBody(KPHY::RigidBody* body) {
    KUTL::KelvoPointer<Body>* entry = Entry(body);
    if (!entry) return;
    *entry = KUTL::KelvoPointer<Body>();
    m_world.DestroyBody(body, m_deferGridRebuild);
}

void Physics::DrawRay(const KMAT::Vector3& origin, const KMAT::Vector3& direction, float length,
                      const KPHY::RayHit* hit) {
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    KelvoGFX::iDevice* device = graphics.Get() ? graphics->m_device : nullptr;
    if (!device) return;
    device->SetDebugColor(KelvoGFX::Color(0.0f, 0.2f, 1.0f, 1.0f));
    device->MoveTo(origin.x, origin.y, origin.z);
    // The length is a true distance only if the direction is a unit vector. The blue line is drawn
    // in full even on a hit; the red one shows the surface normal, 5 units long for a unit normal.
    const KMAT::Vector3 end = origin + direction * length;
    device->LineTo(end.x, end.y, end.z, -1);
    if (!hit) return;
    device->SetDebugColor(KelvoGFX::Color(1.0f, 0.0f, 0.0f, 1.0f));
    device->MoveTo(hit->m_point.x, hit->m_point.y, hit->m_point.z);
    const KMAT::Vector3 tip = hit->m_point + hit->m_normal * 5.0f;
    device->LineTo(tip.x, tip.y, tip.z, -1);
}

void Physics::ReloadChangedShapes() {
    for (const std::string& name : m_world.m_shapeLibrary.m_reloadedNames) {
        for (KPHY::RigidBody& body : m_world.m_staticBodyPool)
            if (body.m_slotState == KPHY::RigidBody::SLOT_USED) RebuildBodyShapes(&body, name);
        for (KPHY::RigidBody& body : m_world.m_simulatedBodyPool)
            if (body.m_slotState == KPHY::RigidBody::SLOT_USED) RebuildBodyShapes(&body, name);
    }
    // Emptied at the end, so the next reload does not rebuild these bodies again.
    m_world.m_shapeLibrary.m_reloadedNames.clear();
}

void Physics::RebuildBodyShapes(KPHY::RigidBody* body, const std::string& name) {
    if (!body || body->m_shapeName != name) return;
    // The body holds pool indices, not pointers. Its old slots are released and the list is
    // cleared before new ones are added; if the library has no shapes under the name, the body is
    // left with none.
    for (int index : body->m_bodyShapes)
        if (KPHY::BodyShape* shape = m_world.GetBodyShape(body->m_kind, index))
            shape->m_slotState = KPHY::BodyShape::SLOT_RELEASED;
    body->m_bodyShapes.clear();
    if (const std::vector<KPHY::ShapeBase*>* shapes = m_world.m_shapeLibrary.FindShapes(name)) {
        for (KPHY::ShapeBase* shape : *shapes) {
            KPHY::BodyShape* slot = m_world.AllocateBodyShape(body->m_kind);
            // With no slot left the body keeps the shapes added so far.
            if (!slot) break;
            body->m_bodyShapes.push_back(slot->m_poolIndex);
            slot->m_body = body;
            slot->m_shape = shape;
        }
    }
    // Comes last, since the owner needs the new shapes in place; a body without a component is
    // skipped.
    if (Body* owner = GetBody(body).Get()) owner->RefreshShapeTransforms();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Physics>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Physics, "Physics")
