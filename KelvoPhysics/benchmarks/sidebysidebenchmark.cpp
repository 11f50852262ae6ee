// One scene stepped by this library and, in the same run, by Bullet: 64 spheres
// falling under gravity onto a static field of convex hulls and boxes, one
// simulated second of 1/240 s sub-steps per iteration. Prints both times and
// their ratio. Sizes are those of a level (the broad phase's cells are 128
// units wide): one static body per cell of 160 units.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "physicsworld.h"
#include "shapebox.h"
#include "shapemesh.h"
#include "shapesphere.h"
#include "stepharness.h"

namespace {

constexpr int GRID = 8;             // GRID x GRID static bodies
constexpr float SPACING = 160.0f;
constexpr int SPHERES = 64;
constexpr float RADIUS = 8.0f;
constexpr float GRAVITY = -200.0f;
constexpr float STEP = 1.0f / 240.0f;
constexpr int STEPS = 240;
constexpr float FRICTION = 0.5f;
constexpr float BOX_HALF = 40.0f, BOX_HALF_Z = 20.0f;
constexpr int FRUSTUM_SIDES = 8;
constexpr float FRUSTUM_BOTTOM = 45.0f, FRUSTUM_TOP = 30.0f, FRUSTUM_HALF_Z = 20.0f;

struct Vec {
    float x, y, z;
};

// The field: even cells hold a box, odd cells an eight-sided frustum hull.
Vec FieldPosition(int cell) {
    return {(float(cell % GRID) - 3.5f) * SPACING, (float(cell / GRID) - 3.5f) * SPACING, 0.0f};
}
bool IsBoxCell(int cell) { return (cell % GRID + cell / GRID) % 2 == 0; }

Vec SphereStart(int i) {
    const Vec base = FieldPosition(i % (GRID * GRID));
    const float dx = float(i % 3 - 1) * 15.0f, dy = float((i / 3) % 3 - 1) * 15.0f;
    return {base.x + dx, base.y + dy, 40.0f + float(i % 5) * 15.0f};
}

std::vector<Vec> FrustumPoints() {
    std::vector<Vec> points;
    for (int level = 0; level < 2; ++level) {
        const float r = level ? FRUSTUM_TOP : FRUSTUM_BOTTOM, z = level ? FRUSTUM_HALF_Z : -FRUSTUM_HALF_Z;
        for (int i = 0; i < FRUSTUM_SIDES; ++i) {
            const float a = 2.0f * 3.14159265f * float(i) / FRUSTUM_SIDES;
            points.push_back({r * std::cos(a), r * std::sin(a), z});
        }
    }
    return points;
}

KPHY::ShapeMesh* FrustumMesh() {
    auto* mesh = new KPHY::ShapeMesh();
    for (const Vec& p : FrustumPoints()) mesh->m_points.push_back(KMAT::Vector4(p.x, p.y, p.z, 0.0f));
    const int n = FRUSTUM_SIDES;
    for (int i = 1; i + 1 < n; ++i) {
        mesh->m_triangles.push_back({0, i + 1, i});          // bottom, seen from below
        mesh->m_triangles.push_back({n, n + i, n + i + 1});  // top, seen from above
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        mesh->m_triangles.push_back({i, j, n + j});
        mesh->m_triangles.push_back({i, n + j, n + i});
    }
    mesh->Finalize();
    return mesh;
}

void Place(KPHY::RigidBody& body, const Vec& p) {
    body.m_position = KMAT::Vector3(p.x, p.y, p.z);
    body.m_orientation = KMAT::Quaternion::Identity();
    body.UpdateTransform();
    body.UpdateWorldInertia();
}

class KelvoScene {
public:
    KelvoScene() : m_world(std::make_unique<KPHY::PhysicsWorld>(KUTL::Path("no shapes folder"), 0)) {
        KPHY::PhysicsWorld& w = *m_world;
        w.m_shapeLibrary.AddShape("frustum", FrustumMesh());
        for (int cell = 0; cell < GRID * GRID; ++cell) {
            KPHY::RigidBody* body = nullptr;
            if (IsBoxCell(cell)) {
                body = w.AllocateBody(KPHY::RigidBody::KIND_LEVEL);
                w.AttachShape(*body, w.m_shapeLibrary.CreateBox(KMAT::Vector3(BOX_HALF, BOX_HALF, BOX_HALF_Z),
                                                                KMAT::Matrix4::Identity()));
            } else {
                body = w.CreateBody("frustum");
            }
            body->m_friction = FRICTION;
            Place(*body, FieldPosition(cell));
        }
        for (int i = 0; i < SPHERES; ++i) {
            KPHY::RigidBody* ball = w.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC);
            w.AttachShape(*ball, w.m_shapeLibrary.CreateSphere(RADIUS, KMAT::Matrix4::Identity()));
            ball->m_inverseMass = 1.0f;
            ball->m_friction = FRICTION;
            ball->ComputeInertiaFromShapes();
            ball->m_acceleration = KMAT::Vector3(0.0f, 0.0f, GRAVITY);
            m_balls.push_back(ball);
        }
    }

    void Reset() {
        for (int i = 0; i < SPHERES; ++i) {
            KPHY::RigidBody& ball = *m_balls[i];
            Place(ball, SphereStart(i));
            ball.m_velocity = KMAT::Vector3();
            ball.m_angularVelocity = KMAT::Vector3();
            ball.m_contactEvents.clear();
            ball.Wake();
        }
    }

    void Run() {
        KPHY::StepHarness harness(*m_world);
        for (int s = 0; s < STEPS; ++s) {
            harness.SubStep(STEP, true);
            // Events are taken once per 60 Hz frame, as the game does.
            if (s % 4 == 3)
                for (KPHY::RigidBody* ball : m_balls) ball->m_contactEvents.clear();
        }
    }

    float MeanHeight() const {
        float sum = 0.0f;
        for (const KPHY::RigidBody* ball : m_balls) sum += ball->m_position.z;
        return sum / SPHERES;
    }

private:
    std::unique_ptr<KPHY::PhysicsWorld> m_world;
    std::vector<KPHY::RigidBody*> m_balls;
};

class BulletScene {
public:
    BulletScene()
        : m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_box(btVector3(BOX_HALF, BOX_HALF, BOX_HALF_Z)),
          m_sphere(RADIUS) {
        m_world.setGravity(btVector3(0, 0, GRAVITY));
        for (const Vec& p : FrustumPoints()) m_frustum.addPoint(btVector3(p.x, p.y, p.z), false);
        m_frustum.recalcLocalAabb();
        for (int cell = 0; cell < GRID * GRID; ++cell) {
            const Vec p = FieldPosition(cell);
            btCollisionShape* shape = IsBoxCell(cell) ? static_cast<btCollisionShape*>(&m_box) : &m_frustum;
            Add(shape, 0.0f, p);
        }
        for (int i = 0; i < SPHERES; ++i) m_balls.push_back(Add(&m_sphere, 1.0f, SphereStart(i)));
    }

    ~BulletScene() {
        for (auto& body : m_bodies) m_world.removeRigidBody(body.get());
    }

    void Reset() {
        for (int i = 0; i < SPHERES; ++i) {
            btRigidBody* ball = m_balls[i];
            const Vec p = SphereStart(i);
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(p.x, p.y, p.z));
            ball->setWorldTransform(t);
            ball->getMotionState()->setWorldTransform(t);
            ball->setLinearVelocity(btVector3(0, 0, 0));
            ball->setAngularVelocity(btVector3(0, 0, 0));
            ball->clearForces();
            ball->activate(true);
        }
    }

    void Run() {
        for (int s = 0; s < STEPS; ++s) m_world.stepSimulation(STEP, 0, STEP);
    }

    float MeanHeight() const {
        float sum = 0.0f;
        for (const btRigidBody* ball : m_balls) sum += float(ball->getWorldTransform().getOrigin().z());
        return sum / SPHERES;
    }

private:
    btRigidBody* Add(btCollisionShape* shape, float mass, const Vec& p) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(p.x, p.y, p.z));
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        m_motionStates.push_back(std::make_unique<btDefaultMotionState>(t));
        btRigidBody::btRigidBodyConstructionInfo info(mass, m_motionStates.back().get(), shape, inertia);
        info.m_friction = FRICTION;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        m_world.addRigidBody(m_bodies.back().get());
        return m_bodies.back().get();
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btBoxShape m_box;
    btSphereShape m_sphere;
    btConvexHullShape m_frustum;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_motionStates;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<btRigidBody*> m_balls;
};

template <typename Scene>
void RunScene(benchmark::State& state) {
    static Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        scene.Run();
    }
    // Where the spheres ended: both engines should have them resting near the tops.
    state.counters["mean_height"] = scene.MeanHeight();
}

void BM_KelvoScene(benchmark::State& state) { RunScene<KelvoScene>(state); }
void BM_BulletScene(benchmark::State& state) { RunScene<BulletScene>(state); }

BENCHMARK(BM_KelvoScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletScene)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration for the ratio: the median of
// the repetitions when run with --benchmark_repetitions, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[name] = run.GetAdjustedRealTime();
                m_medians[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_medians[name]) {
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto kelvo = reporter.m_times.find("BM_KelvoScene");
    const auto bullet = reporter.m_times.find("BM_BulletScene");
    if (kelvo != reporter.m_times.end() && bullet != reporter.m_times.end() && bullet->second > 0.0) {
        std::printf("KPHY %.3f ms, Bullet %.3f ms per simulated second; KPHY / Bullet = %.3f\n", kelvo->second,
                    bullet->second, kelvo->second / bullet->second);
    }
    benchmark::Shutdown();
    return 0;
}
