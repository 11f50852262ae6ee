// The Physics system's overhead: one Physics::Update of 1/60 s with 64 spheres
// falling among 2,000 static hull bodies, plus the Body pass of those
// entities, beside the same frame advanced straight on the world with the
// library's stepping operation, in the same run. Reported as a ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "physicstest/shapefiles.h"
#include "rigidbody.h"
#include "shapesphere.h"
#include "testsupport/tempdir.h"

#include "components/body.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "enginetest/quietstreams.h"
#include "systems/physics.h"

namespace {

// Compares two ways of advancing one physics world, which every iteration moves on by two frames.
// The first goes through Physics::Update and the Update of each Body, the second straight through
// StepFrame with the system's own step settings. Each half is timed by hand and reported as an
// average, with their ratio; the benchmark's own time covers both halves and the resets.
constexpr int STATIC_BODIES = 2000;
constexpr int SPHERES = 64;
constexpr float FRAME = 1.0f / 60.0f;

// An 8 by 8 grid, 9 apart, at height 12. Sphere 10 is column 2, row 1: (2 * 9 - 32, 1 * 9 - 32) =
// (-14, -23).
KMAT::Vector3 SphereStart(int i) { return KMAT::Vector3(float(i % 8) * 9.0f - 32.0f, float(i / 8) * 9.0f - 32.0f, 12.0f); }

void PhysicsSystemOverhead(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    testsupport::TempDir shapes;
    shapes.Write("hull.kshp", physicstest::ShapeBytes({physicstest::BoxHull("hull", KMAT::Vector3(1, 1, 1))}));
    // The options belong to the class, not to an engine, so they are set before the engine is
    // built. The shape folder is declared before the engine and so outlives it.
    KENG::Physics::SetWorldOptions(KUTL::Path(shapes.Str()), 0);
    enginetest::HeadlessEngine engine;
    KENG::Physics& physics = *engine->GetSystem<KENG::Physics>();
    KPHY::PhysicsWorld& world = physics.m_world;

    std::vector<KENG::Body*> bodies;
    for (int i = 0; i < STATIC_BODIES; ++i) {
        auto entity = engine->CreateEntity("Hull" + std::to_string(i));
        // Rows of 50, 3 apart: x runs from -75 to 72 and, over 40 rows, y from -60 to 57.
        entity->GetTransform()->StoreTranslation(
            KMAT::Vector3(float(i % 50) * 3.0f - 75.0f, float(i / 50) * 3.0f - 60.0f, 0.0f));
        // Built by hand instead of with AddComponent so that the shape name is set before
        // Initialize, which makes the rigid body from that name and places it at the Transform's
        // pose. The translation must therefore be stored first too.
        auto body = engine->m_factory.Create("Body").DynamicCast<KENG::Body>();
        body->m_injector = entity->m_injector;
        body->m_shapeName = "hull";
        body->Initialize();
        entity->AttachComponent(body.Convert<KENG::Component>());
        bodies.push_back(body.Get());
    }
    std::vector<KENG::Body*> balls;
    for (int i = 0; i < SPHERES; ++i) {
        auto entity = engine->CreateEntity("Ball" + std::to_string(i));
        KPHY::RigidBody* rigid = world.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC);
        world.AttachShape(*rigid, world.m_shapeLibrary.CreateSphere(1.0f, KMAT::Matrix4::Identity()));
        rigid->m_inverseMass = 1.0f;
        rigid->m_acceleration = KMAT::Vector3(0.0f, 0.0f, -20.0f);
        // Spheres that come to rest stay awake and keep costing simulation time.
        rigid->m_canSleep = false;
        auto body = entity->AddComponent<KENG::Body>();
        body->SetRigidBody(rigid);
        body->SetPosition(SphereStart(i));
        bodies.push_back(body.Get());
        balls.push_back(body.Get());
    }
    engine->Update(0.0f);  // the entities join the engine

    auto reset = [&] {
        for (int i = 0; i < SPHERES; ++i) {
            balls[i]->SetPosition(SphereStart(i));
            balls[i]->GetRigidBody()->m_velocity = KMAT::Vector3();
        }
    };
    using Clock = std::chrono::steady_clock;
    double systemSeconds = 0.0, worldSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        // Resets on iterations 0, 90, 180 and so on. At two frames of 1/60 s each, 90 iterations
        // are 3 s of simulated time. The reset falls outside both measured spans.
        if (frame++ % 90 == 0) reset();
        const Clock::time_point a = Clock::now();
        physics.Update(FRAME);
        // Runs after the step, because it copies the new poses into the Transforms and hands out
        // the contacts.
        for (KENG::Body* body : bodies) body->Update(FRAME);
        const Clock::time_point b = Clock::now();
        world.StepFrame(FRAME, physics.m_fixedStep, physics.m_maxFrameTime);
        // No Body update follows this step to consume the contacts, so they are cleared by hand;
        // left in place they would be charged to the next system half.
        for (KENG::Body* ball : balls) ball->GetRigidBody()->m_contactEvents.clear();
        const Clock::time_point c = Clock::now();
        systemSeconds += std::chrono::duration<double>(b - a).count();
        worldSeconds += std::chrono::duration<double>(c - b).count();
    }
    const double n = double(state.iterations());
    state.counters["system ms"] = systemSeconds / n * 1e3;
    state.counters["world ms"] = worldSeconds / n * 1e3;
    // 1.0 would mean no overhead; 2.4 ms against 2.0 ms gives 1.2.
    state.counters["overhead ratio"] = worldSeconds > 0.0 ? systemSeconds / worldSeconds : 0.0;
    engine.Shutdown();
    // The options would otherwise carry over to the next engine in this process. The engine is
    // shut down first.
    KENG::Physics::ResetWorldOptions();
}
BENCHMARK(PhysicsSystemOverhead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
