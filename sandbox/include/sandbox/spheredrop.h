#pragma once
// Dynamic spheres dropped into the running level, made as gameplay makes
// them: a simulated body of the physics world's pool with one sphere shape,
// handed to a Body that draws its shapes.

#include <string>

#include "engine/engine.h"
#include "vector3.h"

namespace sandbox {

// Drops one sphere entity (radius, unit mass, falling at 9.81 m/s2, never
// asleep, a Destructible that leaves the "explosion" effect and an Emitter)
// at the position; with printCollisions it also gets a CollisionPrinter. False when the engine has
// no physics or the pool has no free body.
bool DropSphere(KENG::Engine& engine, const std::string& name, const KMAT::Vector3& position, float radius,
                bool printCollisions);

// Drops "Sphere1", "Sphere2", ... one every kInterval updates from update
// kInterval on, kCount in all, over the level's entity "Floor" and the
// crates beside it (placed as in the level SandboxPhysics); a level without
// a "Floor" gets none.
class SphereDropper {
public:
    static constexpr long kInterval = 30;
    static constexpr int kCount = 8;

    SphereDropper(KENG::Engine& engine, bool printCollisions) : m_engine(engine), m_print(printCollisions) {}
    void Update(long update);

private:
    KENG::Engine& m_engine;
    bool m_print;
    int m_dropped = 0;
};

}  // namespace sandbox
