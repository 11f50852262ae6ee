#pragma once
// Drives a physics world the way the game's physics system does, for tests and
// benchmarks: before every sub-step the static grid is rebuilt when dirty, the
// simulated grid always, and the pair and contact lists are emptied.

#include "physicsworld.h"

namespace KPHY {

class StepHarness {
public:
    static constexpr float FIXED_STEP = 1.0f / 240.0f;
    static constexpr float MAX_FRAME_TIME = 1.0f / 15.0f;

    explicit StepHarness(PhysicsWorld& world) : m_world(world) {}

    // Grid refresh and emptied lists, as before every sub-step.
    void Refresh() {
        if (m_world.m_staticGridDirty) {
            m_world.m_grid.RebuildStatic();
            m_world.m_staticGridDirty = false;
        }
        m_world.m_grid.RebuildDynamic();
        m_world.m_narrowPhase.m_pairCount = 0;
        m_world.m_contactResolver.m_contactCount = 0;
    }

    // One refreshed sub-step of length h.
    void SubStep(float h, bool clearAccumulators = true) {
        Refresh();
        m_world.Step(h, clearAccumulators);
    }

    // One frame: sub-steps of the fixed length while time remains (at most the
    // frame cap), the last one shorter, clearing the accumulators on the last.
    void Frame(float dt) {
        float remaining = dt < MAX_FRAME_TIME ? dt : MAX_FRAME_TIME;
        Refresh();
        while (remaining >= 0.0f) {
            m_world.Step(remaining < FIXED_STEP ? remaining : FIXED_STEP, FIXED_STEP >= remaining);
            remaining -= FIXED_STEP;
            Refresh();
        }
    }

private:
    PhysicsWorld& m_world;
};

}  // namespace KPHY
