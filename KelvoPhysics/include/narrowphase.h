#pragma once
// The candidate pairs of one step and the pair tests chosen by the two shape
// types (table index 4 x first type + second type).

#include <memory>

#include "callback.h"

namespace KPHY {

class BodyShape;
class PhysicsWorld;

struct BodyShapePair {
    BodyShape* m_first = nullptr;   // the searching shape
    BodyShape* m_second = nullptr;  // the candidate
};

class NarrowPhase {
public:
    static constexpr unsigned MAX_PAIRS = 1024;
    static constexpr int SHAPE_TYPE_COUNT = 4;
    using PairTest = KUTL::delegate_internal::Callback<void, BodyShape&, BodyShape&>;

    explicit NarrowPhase(PhysicsWorld* world) : m_world(world) {}
    NarrowPhase(const NarrowPhase&) = delete;
    NarrowPhase& operator=(const NarrowPhase&) = delete;

    // Appends a pair; false (and nothing written) when the list is full.
    bool AddPair(BodyShape* first, BodyShape* second) {
        if (m_pairCount >= MAX_PAIRS) return false;
        m_pairs[m_pairCount].m_first = first;
        m_pairs[m_pairCount].m_second = second;
        ++m_pairCount;
        return true;
    }

    PhysicsWorld* m_world;
    unsigned m_pairCount = 0;
    BodyShapePair m_pairs[MAX_PAIRS];
    // Unbound entries are skipped.
    std::unique_ptr<PairTest> m_pairTests[SHAPE_TYPE_COUNT * SHAPE_TYPE_COUNT];
};

}  // namespace KPHY
