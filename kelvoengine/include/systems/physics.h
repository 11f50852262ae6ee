#pragma once
// The physics world's system. It owns the program's one world (held by value:
// the system is very large, made once on the heap and never copied), steps it
// in fixed sub-steps out of each frame, keeps the registries that lead from a
// rigid body back to its Body component, answers ray queries, rebuilds the
// bodies whose shape file changed, and offers debug keys (T+L draws rays, T+P
// pauses, comma steps one frame, period held steps every frame).
//
// From its Start it follows the game's level loading and the engine's
// shutdown: the static-grid rebuild is deferred from the start of a level load
// until the level is loaded, and from shutdown on.

#include <cfloat>
#include <string>

#include "kelvopointer.h"
#include "path.h"
#include "physicsworld.h"
#include "vector3.h"

#include "engine/system.h"

namespace KENG {

class Body;

struct RaycastResult {
    KUTL::KelvoPointer<Body> body;  // empty when nothing was hit or no Body owns the rigid body
    KMAT::Vector3 point;
    KMAT::Vector3 normal;
    float distance = FLT_MAX;  // FLT_MAX when nothing was hit
};

class Physics : public System {
public:
    static constexpr int VK_T = 0x54;
    static constexpr int VK_L = 0x4C;
    static constexpr int VK_P = 0x50;
    static constexpr int VK_COMMA = 0xBC;
    static constexpr int VK_PERIOD = 0xBE;

    // The world reads its shapes from the folder and the wait before re-reading
    // a changed file given by the last SetWorldOptions (the resource tree's
    // shapes and one second by default).
    Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The folder and reload wait of worlds made from now on (tests use a
    // temporary folder and no wait).
    static void SetWorldOptions(const KUTL::Path& shapeFolder, int reloadDelayMs);
    static void ResetWorldOptions();

    KUTL::MetaType* GetMeta() const override;
    void Start(float dt) override;
    // Shape reload, debug keys, then (unless paused without a step request)
    // one frame's sub-steps of at most m_maxFrameTime through the world.
    void Update(float dt) override;
    void Shutdown() override;

    void OnLevelLoading();
    void OnLevelLoaded();
    void OnEngineShutdown();

    // The nearest hit of the ray among the bodies the ray layer (0 to 3) may
    // hit, after rebuilding a dirty static grid; drawn when m_drawRays is set.
    // Fills result when given (an empty body, zero point and normal and
    // FLT_MAX without a hit). True when something was hit.
    bool RayCast(RaycastResult* result, const KMAT::Vector3& origin, const KMAT::Vector3& direction, float length,
                 int layer);
    // The world's body of the shape name (kind 1, or kind 4 with a unit sphere
    // for a name the library lacks); null when a pool is full.
    KPHY::RigidBody* CreateBody(const std::string& shapeName);
    // Stores the component in the registry entry of its rigid body.
    void RegisterBody(const KUTL::KelvoPointer<Body>& body);
    // The registered component of a rigid body; empty for a body that is not
    // one of this world's.
    KUTL::KelvoPointer<Body> GetBody(const KPHY::RigidBody* body) const;
    // Empties the registry entry, then releases the body in the world
    // (rebuilding the static grid unless m_deferGridRebuild is set).
    void DestroyBody(KPHY::RigidBody* body);
    // The blue ray of the given length, and with a hit the red normal of length 5.
    void DrawRay(const KMAT::Vector3& origin, const KMAT::Vector3& direction, float length,
                 const KPHY::RayHit* hit);
    // RebuildBodyShapes for every used static, then simulated body and every
    // name the shape library reloaded; then the list is emptied.
    void ReloadChangedShapes();
    // A body whose shape name is name gets fresh body shapes from the library
    // list of that name, then its Body refreshes their transforms.
    void RebuildBodyShapes(KPHY::RigidBody* body, const std::string& name);

    // Gameplay forces do nothing while this holds.
    bool IsHalted() const { return m_paused && !m_stepRequested; }

    KPHY::PhysicsWorld m_world;
    float m_fixedStep = 1.0f / 240.0f;
    KUTL::KelvoPointer<Body> m_simulatedBodies[KPHY::PhysicsWorld::SIMULATED_BODY_COUNT];
    KUTL::KelvoPointer<Body> m_staticBodies[KPHY::PhysicsWorld::STATIC_BODY_COUNT];
    bool m_paused = false;
    bool m_stepRequested = false;
    bool m_drawRays = false;
    float m_maxFrameTime = 1.0f / 15.0f;
    bool m_deferGridRebuild = false;

private:
    // The registry entry of a rigid body of this world, null for any other.
    KUTL::KelvoPointer<Body>* Entry(const KPHY::RigidBody* body);
    const KUTL::KelvoPointer<Body>* Entry(const KPHY::RigidBody* body) const;
    void ReadDebugKeys();
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Physics)

KENG_RUNTIME_INCLUDE_FILE()
