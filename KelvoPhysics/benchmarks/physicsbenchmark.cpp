// Ray casts over a static world of hull bodies, and one broad-phase rebuild
// with a pair search for a full simulated pool.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "physicsworld.h"
#include "shapemesh.h"
#include "shapesphere.h"

namespace {

// Both benchmarks share one lazily built static world, so its construction is paid once and stays
// out of the timed loops. One casts a fixed batch of rays into it; the other adds moving spheres,
// times integration, grid refresh and pair search together, then removes them so the world is left
// as it was found. Fixed random seeds keep the scene the same from run to run of a build.
constexpr int HULL_BODIES = 4000;
constexpr int RAYS = 2000;
constexpr float FIELD = 20000.0f;  // bodies and rays spread over -FIELD..FIELD in x and y

KPHY::ShapeMesh* BoxHull(float hx, float hy, float hz) {
    auto* mesh = new KPHY::ShapeMesh();
    // The bits of i pick the signs of x, y and z: point 5 (binary 101) is (hx, -hy, hz).
    for (int i = 0; i < 8; ++i)
        mesh->m_points.push_back(KMAT::Vector4(i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? hz : -hz, 0.0f));
    // Two triangles per face, indexing the points above and wound counter-clockwise seen from
    // outside; 1, 3, 7 gives a normal along +x. Reordering the points breaks this.
    mesh->m_triangles = {{1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2}, {2, 6, 7}, {2, 7, 3},
                         {0, 1, 5}, {0, 5, 4}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}};
    mesh->Finalize();
    return mesh;
}

void Place(KPHY::RigidBody& body, const KMAT::Vector3& position, const KMAT::Quaternion& orientation) {
    body.m_position = position;
    body.m_orientation = orientation;
    // Callers may pass a quaternion that is not of unit length, so it is normalised before the
    // transform and inertia are refreshed from the new pose.
    body.m_orientation.Normalize();
    body.UpdateTransform();
    body.UpdateWorldInertia();
}

// One world for the whole run: 4000 static hull bodies of three shapes.
KPHY::PhysicsWorld& StaticWorld() {
    // The lambda runs on the first call only; later calls return the same world, including
    // whatever a benchmark left in it.
    static std::unique_ptr<KPHY::PhysicsWorld> world = [] {
        auto w = std::make_unique<KPHY::PhysicsWorld>(KUTL::Path("no shapes folder"), 0);
        w->m_shapeLibrary.AddShape("crate", BoxHull(20, 20, 20));
        w->m_shapeLibrary.AddShape("wall", BoxHull(200, 10, 60));
        w->m_shapeLibrary.AddShape("pillar", BoxHull(15, 15, 150));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-FIELD, FIELD), height(-100.0f, 100.0f), turn(-1.0f, 1.0f);
        const char* names[] = {"crate", "wall", "pillar"};
        for (int i = 0; i < HULL_BODIES; ++i) {
            KPHY::RigidBody* body = w->CreateBody(names[i % 3]);
            Place(*body, KMAT::Vector3(spread(rng), spread(rng), height(rng)),
                  KMAT::Quaternion(0, 0, turn(rng), 1.0f));
        }
        // The ray benchmark casts without refreshing the grids, so the static grid has to be built
        // here, after the last body is placed.
        w->m_grid.RebuildStatic();
        w->m_staticGridDirty = false;
        return w;
    }();
    return *world;
}

std::vector<KPHY::Ray> MakeRays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-FIELD, FIELD), unit(-1.0f, 1.0f), length(100.0f, 3000.0f);
    std::vector<KPHY::Ray> rays(RAYS);
    for (int i = 0; i < RAYS; ++i) {
        KPHY::Ray& ray = rays[i];
        ray.m_origin = KMAT::Vector3(spread(rng), spread(rng), 300.0f * unit(rng));
        // Half the rays look down (hover probes), half run along the ground.
        ray.m_direction = i % 2 ? KMAT::Vector3(0.05f * unit(rng), 0.05f * unit(rng), -1.0f)
                                : KMAT::Vector3(unit(rng), unit(rng), 0.1f * unit(rng));
        ray.m_direction.Normalize();
        ray.m_length = length(rng);
        // Odd rays look down, so they get layers 1 and 3, while the level ones get 0 and 2.
        ray.m_layer = i % 4;
    }
    return rays;
}

void RayCasts(benchmark::State& state) {
    KPHY::PhysicsWorld& world = StaticWorld();
    const std::vector<KPHY::Ray> rays = MakeRays();
    int hits = 0;
    for (auto _ : state) {
        for (const KPHY::Ray& ray : rays) hits += world.m_rayCaster.Cast(ray) != nullptr;
        benchmark::ClobberMemory();
    }
    // Averaged per batch, so the figure does not grow with the iteration count and a change in ray
    // results shows up.
    state.counters["hits per batch"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * RAYS);
}
BENCHMARK(RayCasts)->Unit(benchmark::kMillisecond);

void RebuildAndPairSearch(benchmark::State& state) {
    KPHY::PhysicsWorld& world = StaticWorld();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spread(-2000.0f, 2000.0f), height(-50.0f, 50.0f);
    std::vector<KPHY::RigidBody*> ships;
    for (int i = 0; i < KPHY::PhysicsWorld::SIMULATED_BODY_COUNT; ++i) {
        KPHY::RigidBody* ship = world.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC);
        world.AttachShape(*ship, world.m_shapeLibrary.CreateSphere(30.0f, KMAT::Matrix4::Identity()));
        ship->m_inverseMass = 1.0f;
        ship->m_canSleep = false;
        // At most 200 units per second on each axis, under one unit per 1/240 s step.
        ship->m_velocity = KMAT::Vector3(spread(rng) * 0.1f, spread(rng) * 0.1f, 0.0f);
        Place(*ship, KMAT::Vector3(spread(rng), spread(rng), height(rng)), KMAT::Quaternion());
        ships.push_back(ship);
    }
    // The static bodies have not changed, so the first timed refresh should not be charged with
    // rebuilding their grid.
    world.m_staticGridDirty = false;

    unsigned pairs = 0;
    for (auto _ : state) {
        for (KPHY::RigidBody* ship : ships) ship->Integrate(1.0f / 240.0f, true);
        world.RefreshGrids();
        world.FindPairs();
        pairs += world.m_narrowPhase.m_pairCount;
    }
    state.counters["pairs per search"] = double(pairs) / double(state.iterations());

    // The library may call this function several times while it settles on an iteration count;
    // ships left behind would pile up in the shared world.
    for (KPHY::RigidBody* ship : ships) world.DestroyBody(ship, true);
    world.RefreshGrids();
}
BENCHMARK(RebuildAndPairSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
