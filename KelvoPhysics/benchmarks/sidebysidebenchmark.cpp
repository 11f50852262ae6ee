// One scene stepped by this library and, in the same run, by Bullet: spheres
// falling under gravity onto a static field of convex hulls and boxes, one
// simulated second of 1/240 s sub-steps per iteration. Each size (number of
// spheres, side of the square field) runs both engines; the program ends with a
// table of our time over Bullet's per size. Sizes are those of a level (the
// broad phase's cells are 128 units wide): one static body per cell of 160 units.
//
// Bullet is given the same physics: mass 1, the inertia tensor our library
// computes for the sphere, the same damping (Bullet scales velocities by
// (1 - damping)^dt, ours by 0.999^dt), gravity, no restitution, and per body the
// square root of our friction, since Bullet multiplies the two coefficients of a
// contact where we take their mean. Its own algorithms and default solver
// settings are kept, so what still differs is how each engine solves the scene:
// Bullet keeps persistent contact manifolds of up to four points per pair and
// solves them together with warm-started sequential impulses (10 iterations);
// ours finds one contact per pair and sub-step and resolves the worst first.
// Bullet treats a sphere as a point with a margin in its distance query against
// a hull (and has a dedicated sphere-box test); ours runs a simplex search and
// polytope expansion on the full shapes. Its broad phase is a bounding-volume
// tree, ours a slab grid. Bullet deactivates a body after two seconds below its
// thresholds, ours by a decaying motion average.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "physicsworld.h"
#include "shapebox.h"
#include "shapemesh.h"
#include "shapesphere.h"

namespace {

constexpr float SPACING = 160.0f;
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

// Spheres and field side of one run.
struct Size {
    int m_spheres;
    int m_side;
    int Cells() const { return m_side * m_side; }
    bool operator<(const Size& o) const {
        return m_spheres != o.m_spheres ? m_spheres < o.m_spheres : m_side < o.m_side;
    }
};

// The field, centred on the origin: even cells hold a box, odd cells an
// eight-sided frustum hull.
Vec FieldPosition(const Size& size, int cell) {
    const float middle = 0.5f * float(size.m_side - 1);
    return {(float(cell % size.m_side) - middle) * SPACING, (float(cell / size.m_side) - middle) * SPACING, 0.0f};
}
bool IsBoxCell(const Size& size, int cell) { return (cell % size.m_side + cell / size.m_side) % 2 == 0; }

Vec SphereStart(const Size& size, int i) {
    const Vec base = FieldPosition(size, i % size.Cells());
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
    explicit KelvoScene(const Size& size)
        : m_size(size), m_world(std::make_unique<KPHY::PhysicsWorld>(KUTL::Path("no shapes folder"), 0)) {
        KPHY::PhysicsWorld& w = *m_world;
        w.m_shapeLibrary.AddShape("frustum", FrustumMesh());
        for (int cell = 0; cell < size.Cells(); ++cell) {
            KPHY::RigidBody* body = nullptr;
            if (IsBoxCell(size, cell)) {
                body = w.AllocateBody(KPHY::RigidBody::KIND_LEVEL);
                w.AttachShape(*body, w.m_shapeLibrary.CreateBox(KMAT::Vector3(BOX_HALF, BOX_HALF, BOX_HALF_Z),
                                                                KMAT::Matrix4::Identity()));
            } else {
                body = w.CreateBody("frustum");
            }
            body->m_friction = FRICTION;
            Place(*body, FieldPosition(size, cell));
        }
        for (int i = 0; i < size.m_spheres; ++i) {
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
        for (int i = 0; i < m_size.m_spheres; ++i) {
            KPHY::RigidBody& ball = *m_balls[i];
            Place(ball, SphereStart(m_size, i));
            ball.m_velocity = KMAT::Vector3();
            ball.m_angularVelocity = KMAT::Vector3();
            ball.m_contactEvents.clear();
            ball.Wake();
        }
    }

    void Run() {
        for (int s = 0; s < STEPS; ++s) {
            m_world->RefreshGrids();
            m_world->Step(STEP, true);
            // Events are taken once per 60 Hz frame, as the game does.
            if (s % 4 == 3)
                for (KPHY::RigidBody* ball : m_balls) ball->m_contactEvents.clear();
        }
    }

    float MeanHeight() const {
        float sum = 0.0f;
        for (const KPHY::RigidBody* ball : m_balls) sum += ball->m_position.z;
        return sum / float(m_balls.size());
    }

    // The diagonal of the inertia tensor our library gives a ball (it is diagonal).
    btVector3 BallInertia() const {
        const KMAT::Matrix3& inverse = m_balls.front()->m_inverseInertiaLocal;
        return btVector3(1.0f / inverse(0, 0), 1.0f / inverse(1, 1), 1.0f / inverse(2, 2));
    }

private:
    Size m_size;
    std::unique_ptr<KPHY::PhysicsWorld> m_world;
    std::vector<KPHY::RigidBody*> m_balls;
};

// The ball's inertia as our library computes it, from a scene of one ball.
const btVector3& BallInertia() {
    static const btVector3 inertia = KelvoScene(Size{1, 1}).BallInertia();
    return inertia;
}

class BulletScene {
public:
    explicit BulletScene(const Size& size)
        : m_size(size),
          m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_box(btVector3(BOX_HALF, BOX_HALF, BOX_HALF_Z)),
          m_sphere(RADIUS) {
        m_world.setGravity(btVector3(0, 0, GRAVITY));
        for (const Vec& p : FrustumPoints()) m_frustum.addPoint(btVector3(p.x, p.y, p.z), false);
        m_frustum.recalcLocalAabb();
        for (int cell = 0; cell < size.Cells(); ++cell) {
            btCollisionShape* shape = IsBoxCell(size, cell) ? static_cast<btCollisionShape*>(&m_box) : &m_frustum;
            Add(shape, 0.0f, btVector3(0, 0, 0), FieldPosition(size, cell));
        }
        for (int i = 0; i < size.m_spheres; ++i)
            m_balls.push_back(Add(&m_sphere, 1.0f, BallInertia(), SphereStart(size, i)));
    }

    ~BulletScene() {
        for (auto& body : m_bodies) m_world.removeRigidBody(body.get());
    }

    void Reset() {
        for (int i = 0; i < m_size.m_spheres; ++i) {
            btRigidBody* ball = m_balls[i];
            const Vec p = SphereStart(m_size, i);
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
        return sum / float(m_balls.size());
    }

private:
    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& inertia, const Vec& p) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(p.x, p.y, p.z));
        m_motionStates.push_back(std::make_unique<btDefaultMotionState>(t));
        btRigidBody::btRigidBodyConstructionInfo info(mass, m_motionStates.back().get(), shape, inertia);
        info.m_friction = std::sqrt(FRICTION);
        info.m_restitution = 0.0f;
        info.m_linearDamping = 1.0f - KPHY::RigidBody::DEFAULT_DAMPING;
        info.m_angularDamping = 1.0f - KPHY::RigidBody::DEFAULT_DAMPING;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        m_world.addRigidBody(m_bodies.back().get());
        return m_bodies.back().get();
    }

    Size m_size;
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

// One scene of the engine at a time, built when the size changes (a world is
// large) and reused by the repetitions of that size.
template <typename Scene>
Scene& SceneOfSize(const Size& size) {
    static std::unique_ptr<Scene> scene;
    static Size built{-1, -1};
    if (!scene || built < size || size < built) {
        scene.reset();
        scene = std::make_unique<Scene>(size);
        built = size;
    }
    return *scene;
}

template <typename Scene>
void RunScene(benchmark::State& state) {
    Scene& scene = SceneOfSize<Scene>(Size{int(state.range(0)), int(state.range(1))});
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

// Both engines at every size, one after the other, so that the two times of a
// ratio are taken close together (--benchmark_enable_random_interleaving mixes
// the repetitions further).
std::vector<std::string> g_sizeNames;  // "spheres:S/side:N", in the order registered

void RegisterSizes() {
    for (int spheres : {16, 32, 64}) {
        for (int side : {8, 16, 32}) {
            g_sizeNames.push_back("spheres:" + std::to_string(spheres) + "/side:" + std::to_string(side));
            for (auto [name, function] : {std::make_pair("BM_KelvoScene", &BM_KelvoScene),
                                          std::make_pair("BM_BulletScene", &BM_BulletScene)})
                benchmark::RegisterBenchmark(name, function)
                    ->Args({spheres, side})
                    ->ArgNames({"spheres", "side"})
                    ->Unit(benchmark::kMillisecond);
        }
    }
}

// Keeps each benchmark's real time per iteration, by engine and size, for the
// ratios: the median of the repetitions when run with --benchmark_repetitions,
// else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto key = std::make_pair(run.run_name.function_name, run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[key] = run.GetAdjustedRealTime();
                m_medians[key] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_medians[key]) {
                m_times[key] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::pair<std::string, std::string>, double> m_times;
    std::map<std::pair<std::string, std::string>, bool> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    RegisterSizes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool header = false;
    for (const std::string& size : g_sizeNames) {
        const auto kelvo = reporter.m_times.find({"BM_KelvoScene", size});
        const auto bullet = reporter.m_times.find({"BM_BulletScene", size});
        if (kelvo == reporter.m_times.end() || bullet == reporter.m_times.end() || bullet->second <= 0.0) continue;
        if (!header) std::printf("%-20s %12s %12s %14s\n", "size", "KPHY ms", "Bullet ms", "KPHY / Bullet");
        header = true;
        std::printf("%-20s %12.3f %12.3f %14.3f\n", size.c_str(), kelvo->second, bullet->second,
                    kelvo->second / bullet->second);
    }
    if (header) std::printf("(times per simulated second)\n");
    benchmark::Shutdown();
    return 0;
}
