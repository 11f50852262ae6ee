#pragma once
// Candidate pairs of body shapes whose boxes may overlap. The world box
// (-65536..65536 per axis) is cut into 1024 slabs of 128 units per axis; each
// slab keeps one bit per inserted body shape. Static shapes take grid indices
// 0..131071, simulated ones 131072..131327, numbered densely at each rebuild.

#include <cstdint>

namespace KPHY {

class BodyShape;
class PhysicsWorld;

class BroadPhaseGrid {
public:
    static constexpr int AXIS_COUNT = 3;
    static constexpr int SLAB_COUNT = 1024;
    static constexpr float SLAB_SIZE = 128.0f;
    static constexpr float WORLD_HALF_SIZE = 65536.0f;
    static constexpr int ENTRY_COUNT = 131328;
    static constexpr int STATIC_ENTRY_COUNT = 131072;
    static constexpr int WORD_COUNT = ENTRY_COUNT / 32;          // 4104
    static constexpr int STATIC_WORD_COUNT = STATIC_ENTRY_COUNT / 32;  // 4096
    static constexpr int DYNAMIC_WORD_COUNT = WORD_COUNT - STATIC_WORD_COUNT;

    // Slabs a shape's box covers, per axis x, y, z; all -1 when out of the world.
    struct CellRange {
        int m_min[AXIS_COUNT] = {-1, -1, -1};
        int m_max[AXIS_COUNT] = {-1, -1, -1};
        bool IsValid() const { return m_min[0] >= 0; }
    };

    explicit BroadPhaseGrid(PhysicsWorld* world);
    BroadPhaseGrid(const BroadPhaseGrid&) = delete;
    BroadPhaseGrid& operator=(const BroadPhaseGrid&) = delete;

    // The slab of a coordinate: trunc((v + 65536) / 128). False when it lies
    // outside 0..1023 (or v is not a number).
    static bool SlabOf(float v, int& slab) {
        const float s = (v + WORLD_HALF_SIZE) * (1.0f / SLAB_SIZE);
        // Truncation toward zero: values less than one slab below the world still
        // land in slab 0. The comparisons also refuse NaN.
        if (!(s > -1.0f && s < float(SLAB_COUNT))) return false;
        slab = int(s);
        return true;
    }

    // Zeroes a word range in every slab of all three axes.
    void ClearCells(int firstWord, int wordCount);
    // The shape's slab range from its world centre and half extents. A range
    // leaving 0..1023 on any axis marks the body out of world.
    CellRange GetCellRange(const BodyShape& shape);
    // Sets the shape's bit in every slab of its range; nothing when out of world.
    void Insert(const BodyShape& shape, int gridIndex);
    // Empties the static words and re-inserts every used static body shape of an
    // in-world body, in pool order. Only the slabs the last inserts reached are
    // cleared: the others hold no static bit.
    void RebuildStatic();
    // The same for the simulated words and body shapes, before every step.
    void RebuildDynamic();
    // Appends the pairs of one searching shape to the narrow phase's pair list:
    // candidates in ascending grid index, each pair once per search.
    void Query(BodyShape& shape);

    const uint32_t* GetSlab(int axis, int slab) const { return m_slabs[axis][slab]; }
    // Static words below this bound may hold bits; the ones above are all zero, so
    // word loops skip them (static shapes are numbered densely from 0).
    int GetUsedStaticWords() const { return m_usedStaticWords; }
    // The same bound for the simulated words (4096 when none holds a bit).
    int GetUsedDynamicWords() const { return m_usedDynamicWords; }

    // Pair-search stamp of the program: increased after every pair search.
    static inline int s_pairStamp = 0;

    PhysicsWorld* m_world;
    uint32_t m_slabs[AXIS_COUNT][SLAB_COUNT][WORD_COUNT];
    int m_entryMasks[ENTRY_COUNT];  // pair mask of the body kind, by grid index
    int m_entrySlots[ENTRY_COUNT];  // body-shape pool index, by grid index

private:
    // Parts of the grid: static words 0..4095, simulated words 4096..4103.
    enum Part : int { STATIC_PART = 0, DYNAMIC_PART = 1, PART_COUNT };
    // Slabs a part's inserts have reached since its last clear, per axis; empty
    // when the minimum exceeds the maximum. Outside them the part's words are zero.
    struct SlabSpan {
        int m_min = SLAB_COUNT;
        int m_max = -1;
    };

    // Zeroes the part's words in the slabs its inserts reached, which leaves the
    // part all zero, as clearing its words in every slab would.
    void ClearPart(int part);

    int m_usedStaticWords = 0;
    int m_usedDynamicWords = STATIC_WORD_COUNT;
    SlabSpan m_touched[PART_COUNT][AXIS_COUNT];
};

}  // namespace KPHY
