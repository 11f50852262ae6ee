/*
 * Drives the broad phase in one world shared by the suite and checks slab numbers, grid indices
 * and the pairs a search reports. The expected slabs follow from 1024 slabs of 128 units per axis,
 * starting at -65536. The pair tests place bodies and call Search, which rebuilds the grid, runs
 * FindPairs and turns the narrow phase's shape pairs into body pairs. Lists are compared in order,
 * so the order in which a test creates its bodies matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physicstest.h"

namespace {

using KMAT::Vector3;
using KPHY::BodyShape;
using KPHY::BroadPhaseGrid;
using KPHY::RigidBody;

class BroadPhaseTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() { MakeWorld({}); }

    static BodyShape& FirstShape(RigidBody* body) {
        return *World().GetBodyShape(body->m_kind, body->m_bodyShapes.at(0));
    }

    // Pairs of the last search as (first body, second body).
    static std::vector<std::pair<RigidBody*, RigidBody*>> Pairs() {
        std::vector<std::pair<RigidBody*, RigidBody*>> pairs;
        const KPHY::NarrowPhase& np = World().m_narrowPhase;
        for (unsigned i = 0; i < np.m_pairCount; ++i)
            pairs.emplace_back(np.m_pairs[i].m_first->m_body, np.m_pairs[i].m_second->m_body);
        return pairs;
    }

    // The rebuild comes first so that bodies a test has just created or moved have current cells
    // when FindPairs runs.
    static std::vector<std::pair<RigidBody*, RigidBody*>> Search() {
        Rebuild();
        World().FindPairs();
        return Pairs();
    }

    using PairList = std::vector<std::pair<RigidBody*, RigidBody*>>;
};

TEST_F(BroadPhaseTest, SlabOfTruncatesTowardZeroInsideTheWorldBox) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The slab is (v + 65536) / 128 with the fraction dropped. -100 gives 511.2, slab 511; -65600
    // gives -0.5, which truncates to a valid 0, so the lower limit reaches almost one slab below
    // -65536. -65664 gives exactly -1 and 65536 exactly 1024, both rejected.
    struct Case {
        float v;
        bool valid;
        int slab;
    } cases[] = {
        {-100.0f, true, 511}, {100.0f, true, 512},   {0.0f, true, 512},       {-65536.0f, true, 0},
        {-65600.0f, true, 0}, {-65664.0f, false, 0}, {65535.9f, true, 1023}, {65536.0f, false, 0},
        {1e30f, false, 0},    {-1e30f, false, 0},    {nan, false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a call that reports success without writing the slab fails below.
        int slab = -7;
        EXPECT_EQ(BroadPhaseGrid::SlabOf(c.v, slab), c.valid) << c.v;
        if (c.valid) {
            EXPECT_EQ(slab, c.slab) << c.v;
        }
    }
}

TEST_F(BroadPhaseTest, CellRangeCoversTheBoxAndMarksBodiesLeavingTheWorld) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* box = physicstest::BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(100, 1, 1), Vector3(0, 0, 0));
    // Sizes are half extents: x runs from -100 to 100, and even y, from -1 to 1, straddles the
    // slab border at 0.
    const BroadPhaseGrid::CellRange range = w.m_grid.GetCellRange(FirstShape(box));
    EXPECT_EQ(range.m_min[0], 511);
    EXPECT_EQ(range.m_max[0], 512);
    EXPECT_EQ(range.m_min[1], 511);
    EXPECT_EQ(range.m_max[1], 512);

    // With half extent 1 this box ends at 65535.9, in the last slab, 1023; the next one ends at
    // 65536, which would be slab 1024.
    RigidBody* inside = physicstest::BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(1, 1, 1), Vector3(65534.9f, 0, 0));
    RigidBody* edge = physicstest::BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(1, 1, 1), Vector3(0, 0, 65535.0f));
    RigidBody* nan = physicstest::BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(1, 1, 1),
                                          Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    const BroadPhaseGrid::CellRange in = w.m_grid.GetCellRange(FirstShape(inside));
    EXPECT_EQ(in.m_max[0], 1023);
    EXPECT_FALSE(inside->m_outOfWorld);
    const BroadPhaseGrid::CellRange out = w.m_grid.GetCellRange(FirstShape(edge));
    EXPECT_FALSE(out.IsValid());
    // One bad axis voids the whole range: only z leaves the world, yet y reads -1 as well.
    EXPECT_EQ(out.m_min[2], -1);
    EXPECT_EQ(out.m_max[1], -1);
    EXPECT_TRUE(edge->m_outOfWorld);
    EXPECT_FALSE(w.m_grid.GetCellRange(FirstShape(nan)).IsValid());
    EXPECT_TRUE(nan->m_outOfWorld);

    // Rebuilds leave an out-of-world body out from then on.
    edge->m_position = Vector3();
    edge->UpdateTransform();
    Rebuild();
    EXPECT_EQ(FirstShape(edge).m_gridIndex, -1);
    // The first box holds index 0; the skipped edge body uses up no number, so the indices stay
    // dense.
    EXPECT_EQ(FirstShape(inside).m_gridIndex, 1);
}

TEST_F(BroadPhaseTest, RebuildNumbersShapesDenselyAndSetsEntries) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* a = physicstest::BoxBody(w, RigidBody::KIND_LEVEL, Vector3(1, 1, 1), Vector3(0, 0, 0));
    RigidBody* gone = physicstest::BoxBody(w, RigidBody::KIND_LEVEL, Vector3(1, 1, 1), Vector3(0, 0, 0));
    RigidBody* b = physicstest::BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(1, 1, 1), Vector3(300, 0, 0));
    RigidBody* ship = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    w.DestroyBody(gone, true);
    Rebuild();

    EXPECT_EQ(FirstShape(a).m_gridIndex, 0);
    EXPECT_EQ(FirstShape(b).m_gridIndex, 1);
    // Dynamic shapes are numbered from STATIC_ENTRY_COUNT, so their bits start at word
    // STATIC_WORD_COUNT of a slab, apart from the static ones.
    EXPECT_EQ(FirstShape(ship).m_gridIndex, BroadPhaseGrid::STATIC_ENTRY_COUNT);
    EXPECT_EQ(w.m_grid.m_entryMasks[0], 12);
    EXPECT_EQ(w.m_grid.m_entryMasks[1], 4);
    EXPECT_EQ(w.m_grid.m_entryMasks[BroadPhaseGrid::STATIC_ENTRY_COUNT], 22);
    EXPECT_EQ(w.m_grid.m_entrySlots[1], FirstShape(b).m_poolIndex);
    // Bit 1 of word 0 lies in slab 514 on x (300 + 65536 = 128 x 514.3) and not in 512.
    EXPECT_EQ(w.m_grid.GetSlab(0, 514)[0], 2u);
    // Body a spans -1 to 1 on x, slabs 511 and 512, and owns bit 0; b spans 299 to 301 and is
    // absent here.
    EXPECT_EQ(w.m_grid.GetSlab(0, 512)[0], 1u);
    EXPECT_EQ(w.m_grid.GetSlab(0, 512)[BroadPhaseGrid::STATIC_WORD_COUNT], 1u);

    w.m_grid.ClearCells(0, BroadPhaseGrid::STATIC_WORD_COUNT);
    EXPECT_EQ(w.m_grid.GetSlab(0, 512)[0], 0u);
    EXPECT_EQ(w.m_grid.GetSlab(0, 512)[BroadPhaseGrid::STATIC_WORD_COUNT], 1u);
}

TEST_F(BroadPhaseTest, OverlappingDynamicBodiesGiveOnePairPerSearch) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* first = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 2.0f, Vector3(0, 0, 0));
    RigidBody* second = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 2.0f, Vector3(1, 0, 0));
    // Read rather than assumed, because the counter is static and goes on rising from search to
    // search.
    const int stamp = BroadPhaseGrid::s_pairStamp;
    EXPECT_EQ(Search(), (PairList{{first, second}}));
    EXPECT_EQ(FirstShape(first).m_pairStamp, stamp);
    EXPECT_EQ(FirstShape(second).m_pairStamp, stamp);
    EXPECT_EQ(BroadPhaseGrid::s_pairStamp, stamp + 1);
    EXPECT_EQ(Search(), (PairList{{first, second}}));

    // Asleep: found by an awake body, searching for nobody.
    first->m_awake = false;
    // The searching body comes first in a pair, so the order flips once second is the one that
    // finds first.
    EXPECT_EQ(Search(), (PairList{{second, first}}));
    second->m_awake = false;
    EXPECT_EQ(Search(), PairList{});
    // Disabled or immovable bodies do not search either.
    second->m_awake = true;
    // The first body is still asleep, so second is the only possible searcher; each condition is
    // undone before the next so that it alone empties the list.
    second->m_enabled = false;
    EXPECT_EQ(Search(), PairList{});
    second->m_enabled = true;
    second->m_inverseMass = 0.0f;
    EXPECT_EQ(Search(), PairList{});
}

TEST_F(BroadPhaseTest, StaticBodiesAreFoundButNeverSearch) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* level = physicstest::BoxBody(w, RigidBody::KIND_LEVEL, Vector3(10, 10, 1), Vector3(0, 0, -1));
    RigidBody* trigger = physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, Vector3(0, 0, 1));
    physicstest::BoxBody(w, RigidBody::KIND_LEVEL, Vector3(10, 10, 1), Vector3(0, 0, 500));  // far above
    RigidBody* ship = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.5f, Vector3(0, 0, 0.5f));
    EXPECT_EQ(Search(), (PairList{{ship, level}, {ship, trigger}}));
}

TEST_F(BroadPhaseTest, PairsFollowSearchingSlotThenGridIndex) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* s0 = physicstest::SphereBody(w, RigidBody::KIND_LEVEL, 1.0f, Vector3(0, 0, 0));
    RigidBody* s1 = physicstest::SphereBody(w, RigidBody::KIND_LEVEL, 1.0f, Vector3(1000, 0, 0));
    RigidBody* s2 = physicstest::SphereBody(w, RigidBody::KIND_LEVEL, 1.0f, Vector3(0.5f, 0, 0));
    RigidBody* d0 = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(1000, 0, 0));
    RigidBody* d1 = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    RigidBody* d2 = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(1000.5f, 0, 0));
    // Around x = 0 lie s0, s2 and d1; around x = 1000 lie s1, d0 and d2. d2 lists only s1, because
    // d0 searched earlier and already reported the two of them.
    EXPECT_EQ(Search(), (PairList{{d0, s1}, {d0, d2}, {d1, s0}, {d1, s2}, {d2, s1}}));
}

TEST_F(BroadPhaseTest, ShapesOfOneBodyNeverPairWithEachOther) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* ship = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    w.AttachShape(*ship, w.m_shapeLibrary.CreateSphere(1.0f, KMAT::Matrix4::Identity()));
    RigidBody* other = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0.5f, 0, 0));
    // Both shapes of the ship find the other body; the other finds nothing new.
    EXPECT_EQ(Search(), (PairList{{ship, other}, {ship, other}}));
}

TEST_F(BroadPhaseTest, PairListNeverOverflows) {
    KPHY::PhysicsWorld& w = World();
    // The small spheres all lie within both large ones, making 2 x 1100 + 1 = 2201 candidate
    // pairs; the list stops at MAX_PAIRS and the rest are dropped.
    for (int i = 0; i < 1100; ++i)
        ASSERT_NE(physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, Vector3(0, 0, float(i % 3))), nullptr);
    physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 5.0f, Vector3(0, 0, 0));
    physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 5.0f, Vector3(0, 0, 0));
    EXPECT_EQ(Search().size(), KPHY::NarrowPhase::MAX_PAIRS);
}

TEST_F(BroadPhaseTest, MovedStaticBodyStaysWhereItWasInsertedUntilRebuilt) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* level = physicstest::BoxBody(w, RigidBody::KIND_LEVEL, Vector3(5, 5, 5), Vector3(0, 0, 0));
    RigidBody* ship = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(2000, 0, 0));
    Rebuild();
    physicstest::Place(*level, Vector3(2000, 0, 0));
    // Refreshes the dynamic cells alone. The level's bits remain in x slabs 511 and 512 from the
    // first Rebuild while the ship is in slab 527, so they miss each other until Search rebuilds
    // everything.
    w.m_grid.RebuildDynamic();
    w.FindPairs();
    EXPECT_EQ(Pairs(), PairList{});
    EXPECT_EQ(Search(), (PairList{{ship, level}}));
}

}  // namespace
