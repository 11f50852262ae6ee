#include "broadphasegrid.h"

#include <cstring>

#include "bodyshape.h"
#include "physicsworld.h"
#include "rigidbody.h"

namespace KPHY {

namespace {

float Axis(const KMAT::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

BroadPhaseGrid::BroadPhaseGrid(PhysicsWorld* world) : m_world(world) {
    std::memset(m_slabs, 0, sizeof m_slabs);
    std::memset(m_entryMasks, 0, sizeof m_entryMasks);
    std::memset(m_entrySlots, 0, sizeof m_entrySlots);
    std::memset(m_scratch, 0, sizeof m_scratch);
}

void BroadPhaseGrid::ClearCells(int firstWord, int wordCount) {
    if (firstWord < 0 || wordCount <= 0 || firstWord + wordCount > WORD_COUNT) return;
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        for (int slab = 0; slab < SLAB_COUNT; ++slab)
            std::memset(&m_slabs[axis][slab][firstWord], 0, sizeof(uint32_t) * size_t(wordCount));
}

void BroadPhaseGrid::ClearPart(int part) {
    // Static words at or above m_usedStaticWords were never set.
    const int firstWord = part == STATIC_PART ? 0 : STATIC_WORD_COUNT;
    const int endWord = part == STATIC_PART ? m_usedStaticWords : WORD_COUNT;
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        SlabSpan& span = m_touched[part][axis];
        if (endWord > firstWord)
            for (int slab = span.m_min; slab <= span.m_max; ++slab)
                std::memset(&m_slabs[axis][slab][firstWord], 0, sizeof(uint32_t) * size_t(endWord - firstWord));
        span = SlabSpan();
    }
}

BroadPhaseGrid::CellRange BroadPhaseGrid::GetCellRange(const BodyShape& shape) {
    const KMAT::Vector3 center = shape.GetWorldCenter();
    const KMAT::Vector3 extents = shape.GetWorldHalfExtents();
    CellRange range;
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        const float c = Axis(center, axis), e = Axis(extents, axis);
        if (!SlabOf(c - e, range.m_min[axis]) || !SlabOf(c + e, range.m_max[axis])) {
            shape.m_body->m_outOfWorld = true;
            return CellRange();
        }
    }
    return range;
}

void BroadPhaseGrid::Insert(const BodyShape& shape, int gridIndex) {
    if (gridIndex < 0 || gridIndex >= ENTRY_COUNT) return;
    const CellRange range = GetCellRange(shape);
    if (!range.IsValid()) return;
    const int word = gridIndex / 32;
    const uint32_t bit = 1u << (gridIndex % 32);
    if (word < STATIC_WORD_COUNT && word >= m_usedStaticWords) m_usedStaticWords = word + 1;
    SlabSpan* touched = m_touched[word < STATIC_WORD_COUNT ? STATIC_PART : DYNAMIC_PART];
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        for (int slab = range.m_min[axis]; slab <= range.m_max[axis]; ++slab) m_slabs[axis][slab][word] |= bit;
        if (range.m_min[axis] < touched[axis].m_min) touched[axis].m_min = range.m_min[axis];
        if (range.m_max[axis] > touched[axis].m_max) touched[axis].m_max = range.m_max[axis];
    }
    const int kind = shape.m_body->m_kind;
    m_entryMasks[gridIndex] =
        kind >= 0 && kind < PhysicsWorld::RESPONSE_MASKS ? m_world->m_layerMasks[PhysicsWorld::PAIR_MASKS + kind] : 0;
    m_entrySlots[gridIndex] = shape.m_poolIndex;
}

void BroadPhaseGrid::RebuildStatic() {
    ClearPart(STATIC_PART);
    std::memset(m_entryMasks, 0, sizeof(int) * STATIC_ENTRY_COUNT);
    std::memset(m_entrySlots, 0, sizeof(int) * STATIC_ENTRY_COUNT);
    m_usedStaticWords = 0;
    int counter = 0;
    for (BodyShape& shape : m_world->m_staticShapePool) {
        if (shape.m_slotState != BodyShape::SLOT_USED || !shape.m_body || shape.m_body->m_outOfWorld) continue;
        shape.m_gridIndex = counter;
        Insert(shape, counter);
        ++counter;
    }
}

void BroadPhaseGrid::RebuildDynamic() {
    ClearPart(DYNAMIC_PART);
    std::memset(m_entryMasks + STATIC_ENTRY_COUNT, 0, sizeof(int) * (ENTRY_COUNT - STATIC_ENTRY_COUNT));
    std::memset(m_entrySlots + STATIC_ENTRY_COUNT, 0, sizeof(int) * (ENTRY_COUNT - STATIC_ENTRY_COUNT));
    int counter = STATIC_ENTRY_COUNT;
    for (BodyShape& shape : m_world->m_simulatedShapePool) {
        if (shape.m_slotState != BodyShape::SLOT_USED || !shape.m_body || shape.m_body->m_outOfWorld) continue;
        shape.m_gridIndex = counter;
        Insert(shape, counter);
        ++counter;
    }
}

void BroadPhaseGrid::Query(BodyShape& shape) {
    const CellRange range = GetCellRange(shape);
    if (!range.IsValid()) return;

    // Only the static words in use and the simulated words can hold bits.
    const int spans[2][2] = {{0, m_usedStaticWords}, {STATIC_WORD_COUNT, WORD_COUNT}};
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        uint32_t* merged = m_scratch[axis];
        for (const auto& span : spans) {
            const size_t bytes = sizeof(uint32_t) * size_t(span[1] - span[0]);
            std::memcpy(merged + span[0], m_slabs[axis][range.m_min[axis]] + span[0], bytes);
            for (int slab = range.m_min[axis] + 1; slab <= range.m_max[axis]; ++slab) {
                const uint32_t* bits = m_slabs[axis][slab];
                for (int w = span[0]; w < span[1]; ++w) merged[w] |= bits[w];
            }
        }
    }

    const int searchingKind = shape.m_body->m_kind;
    if (searchingKind < 0 || searchingKind >= 32) return;
    for (int w = 0; w < WORD_COUNT; ++w) {
        if (w == m_usedStaticWords) w = STATIC_WORD_COUNT;
        uint32_t bits = m_scratch[0][w] & m_scratch[1][w] & m_scratch[2][w];
        while (bits) {
            const int i = 32 * w + __builtin_ctz(bits);
            bits &= bits - 1;
            if (i == shape.m_gridIndex) continue;
            if (!((m_entryMasks[i] >> searchingKind) & 1)) continue;
            const int slot = m_entrySlots[i];
            BodyShape* candidate = i < STATIC_ENTRY_COUNT ? &m_world->m_staticShapePool[slot]
                                                          : &m_world->m_simulatedShapePool[slot];
            if (candidate->m_pairStamp == s_pairStamp) continue;
            // Two shapes of one body never collide with each other.
            if (candidate->m_body == shape.m_body) continue;
            m_world->m_narrowPhase.AddPair(&shape, candidate);
        }
    }
    shape.m_pairStamp = s_pairStamp;
}

}  // namespace KPHY
