#pragma once
// The whole physics library as one object of fixed size: layer masks, shape
// library, broad-phase grid, narrow phase, contact resolver, ray caster and the
// pools of bodies and body shapes. Nothing allocates while stepping. The world
// is large (about 60 MiB): build it once, on the heap.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bodyshape.h"
#include "broadphasegrid.h"
#include "callback.h"
#include "contactresolver.h"
#include "narrowphase.h"
#include "path.h"
#include "raycaster.h"
#include "rigidbody.h"
#include "shapelibrary.h"

namespace KPHY {

class ShapeBase;

class PhysicsWorld {
public:
    static constexpr int SIMULATED_BODY_COUNT = RigidBody::SIMULATED_POOL_SIZE;
    static constexpr int STATIC_BODY_COUNT = RigidBody::STATIC_POOL_SIZE;
    static constexpr int SIMULATED_SHAPE_COUNT = 256;
    static constexpr int STATIC_SHAPE_COUNT = 131072;
    static constexpr int LAYER_MASK_COUNT = 16;
    // Groups of m_layerMasks: pair masks by body kind, response masks by body
    // kind, ray masks by ray layer.
    static constexpr int PAIR_MASKS = 0;
    static constexpr int RESPONSE_MASKS = 6;
    static constexpr int RAY_MASKS = 12;
    static constexpr int RAY_LAYER_COUNT = 4;

    using PreStepCallback = KUTL::delegate_internal::Callback<void, void*>;

    // The shape library watches and loads `shapeFolder`; `reloadDelayMs` is its
    // wait before re-reading a changed file.
    explicit PhysicsWorld(const KUTL::Path& shapeFolder = ShapeLibrary::DEFAULT_FOLDER,
                          int reloadDelayMs = ShapeLibrary::DEFAULT_RELOAD_DELAY_MS);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The lowest slot not in use of the kind's pool (a released slot is reset
    // first), or null when the pool is full.
    RigidBody* AllocateBody(int kind);
    // The same over the body-shape pool of the kind's class; the caller sets the
    // shape and the body.
    BodyShape* AllocateBodyShape(int kind);
    // Attaches a shape to a body through a new body shape and marks the static
    // grid dirty; null when the body-shape pool is full.
    BodyShape* AttachShape(RigidBody& body, ShapeBase* shape);
    // A kind-1 body with one body shape per shape of the library list under the
    // name, or, for a name the library lacks, a kind-4 body with a new unit sphere.
    // Null when a pool is full (nothing is left allocated then).
    RigidBody* CreateBody(const std::string& shapeName);
    // Releases the body and its body shapes; rebuilds the static grid unless deferred.
    void DestroyBody(RigidBody* body, bool defer);

    // One step. dt exactly 0 only refreshes the candidate pairs. The caller empties
    // the pair and contact lists before and rebuilds the grid between steps
    // (RefreshGrids).
    void Step(float dt, bool clearAccumulators);
    // What every step needs before it: the static grid rebuilt when dirty (and the
    // flag cleared), the simulated grid always, the pair and contact lists emptied.
    void RefreshGrids();
    // Calls step(length, clearAccumulators) for each sub-step of a frame, in single
    // precision: the frame time capped to maxFrameTime, steps of fixedStep while
    // time remains, the last one shorter and the only one clearing the
    // accumulators. A frame of 0 is one step of 0; a negative one has none, and so
    // has a fixed step that is not positive. Returns the number of sub-steps.
    template <class StepFunction>
    static int ForEachSubStep(float frameTime, float fixedStep, float maxFrameTime, StepFunction&& step) {
        if (!(fixedStep > 0.0f)) return 0;
        float remaining = frameTime < maxFrameTime ? frameTime : maxFrameTime;
        int count = 0;
        while (remaining >= 0.0f) {
            step(remaining < fixedStep ? remaining : fixedStep, fixedStep >= remaining);
            remaining -= fixedStep;
            ++count;
        }
        return count;
    }
    // One frame: the grids refreshed, then each sub-step of ForEachSubStep followed
    // by a refresh. Returns the number of sub-steps.
    int StepFrame(float frameTime, float fixedStep, float maxFrameTime);
    // Back to an empty world: every used body released, both grids rebuilt, the
    // pair and contact lists and the pre-step callbacks emptied, the static grid
    // clean. The shape library keeps what it has loaded.
    void Reset();
    // Queries the grid for every used simulated shape of an in-world, awake,
    // enabled, movable kind-2 body, then advances the pair stamp.
    void FindPairs();
    // Runs the pair test of each candidate pair in list order.
    void RunNarrowPhase();
    // Contact resolution of one step.
    void ResolveContacts(float dt);
    // Records every contact of the step as an event on both its bodies.
    void RecordContactEvents();
    // Rebuilds the contact flags from this step's contacts.
    void FinishContacts();

    // A body shape of the pool of the kind's class, or null for an index outside it.
    BodyShape* GetBodyShape(int kind, int poolIndex);
    const BodyShape* GetBodyShape(int kind, int poolIndex) const;
    RigidBody* GetBodyPool(int kind) { return RigidBody::IsStaticKind(kind) ? m_staticBodyPool : m_simulatedBodyPool; }
    BodyShape* GetShapePool(int kind) {
        return RigidBody::IsStaticKind(kind) ? m_staticShapePool : m_simulatedShapePool;
    }
    static int BodyPoolSize(int kind) {
        return RigidBody::IsStaticKind(kind) ? STATIC_BODY_COUNT : SIMULATED_BODY_COUNT;
    }
    static int ShapePoolSize(int kind) {
        return RigidBody::IsStaticKind(kind) ? STATIC_SHAPE_COUNT : SIMULATED_SHAPE_COUNT;
    }

    int m_layerMasks[LAYER_MASK_COUNT];
    ShapeLibrary m_shapeLibrary;
    BroadPhaseGrid m_grid;
    NarrowPhase m_narrowPhase;
    ContactResolver m_contactResolver;
    RayCaster m_rayCaster;
    // Called in order with their argument at the start of every step with a non-zero time.
    std::vector<std::pair<void*, std::unique_ptr<PreStepCallback>>> m_preStepCallbacks;
    bool m_staticGridDirty = false;
    RigidBody m_simulatedBodyPool[SIMULATED_BODY_COUNT];
    RigidBody m_staticBodyPool[STATIC_BODY_COUNT];
    BodyShape m_simulatedShapePool[SIMULATED_SHAPE_COUNT];
    BodyShape m_staticShapePool[STATIC_SHAPE_COUNT];
};

}  // namespace KPHY
