/*
 * Finds shapes whose world bounds may overlap, using bit sets instead of comparing boxes. Every
 * axis is cut into slabs, and a shape sets its bit in each slab its bounds touch. Query merges the
 * slabs a shape spans on each axis and intersects the three results; what passes the kind, stamp
 * and body tests goes to the narrow phase. Static and simulated shapes hold separate word ranges,
 * so each part is cleared and refilled without disturbing the other. Both rebuilds must precede
 * the queries that rely on them.
 */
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
}

// Clears a word range in every slab but leaves the used-word bounds and touched spans alone; a
// range outside the words is ignored.
void BroadPhaseGrid::ClearCells(int firstWord, int wordCount) {
    if (firstWord < 0 || wordCount <= 0 || firstWord + wordCount > WORD_COUNT) return;
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        for (int slab = 0; slab < SLAB_COUNT; ++slab)
            std::memset(&m_slabs[axis][slab][firstWord], 0, sizeof(uint32_t) * size_t(wordCount));
}

void BroadPhaseGrid::ClearPart(int part) {
    // Words at or above the part's used bound were never set.
    const int firstWord = part == STATIC_PART ? 0 : STATIC_WORD_COUNT;
    const int endWord = part == STATIC_PART ? m_usedStaticWords : m_usedDynamicWords;
    // Only slabs inside the touched span can hold this part's bits, so the others are skipped. The
    // span is then reset for Insert to widen again.
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        SlabSpan& span = m_touched[part][axis];
        if (endWord > firstWord)
            for (int slab = span.m_min; slab <= span.m_max; ++slab)
                std::memset(&m_slabs[axis][slab][firstWord], 0, sizeof(uint32_t) * size_t(endWord - firstWord));
        span = SlabSpan();
    }
}

// A shape with either bound outside the slabs flags its whole body as out of the world, and the
// rebuilds skip that body from then on. Callers must test IsValid before using the range.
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
    // Entry 70 lands in word 2, bit 6.
    const int word = gridIndex / 32;
    const uint32_t bit = 1u << (gridIndex % 32);
    // The used bounds are one past the highest word written. Clearing and querying stop there, so
    // a bit set without raising them would be neither found nor erased.
    if (word < STATIC_WORD_COUNT && word >= m_usedStaticWords) m_usedStaticWords = word + 1;
    if (word >= STATIC_WORD_COUNT && word >= m_usedDynamicWords) m_usedDynamicWords = word + 1;
    SlabSpan* touched = m_touched[word < STATIC_WORD_COUNT ? STATIC_PART : DYNAMIC_PART];
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        for (int slab = range.m_min[axis]; slab <= range.m_max[axis]; ++slab) m_slabs[axis][slab][word] |= bit;
        if (range.m_min[axis] < touched[axis].m_min) touched[axis].m_min = range.m_min[axis];
        if (range.m_max[axis] > touched[axis].m_max) touched[axis].m_max = range.m_max[axis];
    }
    const int kind = shape.m_body->m_kind;
    // The mask is stored per entry so that Query can reject a candidate without loading its body.
    // A kind outside the table gets 0 and is never accepted.
    m_entryMasks[gridIndex] =
        kind >= 0 && kind < PhysicsWorld::RESPONSE_MASKS ? m_world->m_layerMasks[PhysicsWorld::PAIR_MASKS + kind] : 0;
    m_entrySlots[gridIndex] = shape.m_poolIndex;
}

void BroadPhaseGrid::RebuildStatic() {
    // Must come before m_usedStaticWords is reset, because that bound tells ClearPart how far to
    // clear.
    ClearPart(STATIC_PART);
    std::memset(m_entryMasks, 0, sizeof(int) * STATIC_ENTRY_COUNT);
    std::memset(m_entrySlots, 0, sizeof(int) * STATIC_ENTRY_COUNT);
    m_usedStaticWords = 0;
    int counter = 0;
    for (BodyShape& shape : m_world->m_staticShapePool) {
        if (shape.m_slotState != BodyShape::SLOT_USED || !shape.m_body || shape.m_body->m_outOfWorld) continue;
        // The index is stored on the shape so that its own query can skip itself. It advances even
        // when Insert rejects the shape, leaving an entry without bits.
        shape.m_gridIndex = counter;
        Insert(shape, counter);
        ++counter;
    }
}

void BroadPhaseGrid::RebuildDynamic() {
    ClearPart(DYNAMIC_PART);
    // The bound is an absolute word index, so an empty simulated part starts at STATIC_WORD_COUNT,
    // not at 0.
    m_usedDynamicWords = STATIC_WORD_COUNT;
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

    const int searchingKind = shape.m_body->m_kind;
    // The kind is used below as a shift count on a 32-bit mask.
    if (searchingKind < 0 || searchingKind >= 32) return;
    // Only the static and simulated words in use can hold bits. Each word of the
    // three axes' merged slabs is formed where it is read.
    const int spans[2][2] = {{0, m_usedStaticWords}, {STATIC_WORD_COUNT, m_usedDynamicWords}};
    for (const auto& span : spans) {
        for (int w = span[0]; w < span[1]; ++w) {
            uint32_t bits = ~0u;
            for (int axis = 0; axis < AXIS_COUNT && bits; ++axis) {
                const uint32_t* word = &m_slabs[axis][range.m_min[axis]][w];
                uint32_t merged = *word;
                // Adding WORD_COUNT moves to the same word of the next slab, which relies on the
                // slabs of an axis lying next to each other in memory.
                for (int n = range.m_max[axis] - range.m_min[axis]; n > 0; --n) merged |= *(word += WORD_COUNT);
                bits &= merged;
            }
            while (bits) {
                // Takes the lowest set bit and then removes it: bits 1100 give offset 2 and leave
                // 1000.
                const int i = 32 * w + __builtin_ctz(bits);
                bits &= bits - 1;
                if (i == shape.m_gridIndex) continue;
                if (!((m_entryMasks[i] >> searchingKind) & 1)) continue;
                const int slot = m_entrySlots[i];
                BodyShape* candidate = i < STATIC_ENTRY_COUNT ? &m_world->m_staticShapePool[slot]
                                                              : &m_world->m_simulatedShapePool[slot];
                // A candidate that has finished its own query under this stamp has already
                // considered this pair, so it is reported once. The pair is therefore judged by
                // the mask of the side queried second only if the first has not run.
                if (candidate->m_pairStamp == s_pairStamp) continue;
                // Two shapes of one body never collide with each other.
                if (candidate->m_body == shape.m_body) continue;
                m_world->m_narrowPhase.AddPair(&shape, candidate);
            }
        }
    }
    // Set only after the loop; a query that returned early leaves the shape unstamped, so others
    // can still pair with it.
    shape.m_pairStamp = s_pairStamp;
}

}  // namespace KPHY
