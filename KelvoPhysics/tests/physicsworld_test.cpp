/*
 * Drives a real physics world and checks the state it leaves behind: the pool slots that bodies
 * and shapes take, how far bodies move, and what the pair list, contacts and grids hold. The
 * fixture's tests share one world that is reset after each, so expected slot indices start at 0.
 * Attaching a shape marks the static grid dirty, and the grids must be refreshed before a step or
 * a ray can find shapes where they now are. StepFrame does this around its sub-steps; tests that
 * call Step directly refresh first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "delegate.h"
#include "physicstest.h"
#include "shapemesh.h"

namespace {

using KMAT::Vector3;
using KPHY::BodyShape;
using KPHY::RigidBody;
using physicstest::BoxHull;
using physicstest::ExpectVec;

class PhysicsWorldTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() {
        MakeWorld({{"rock.kshp", physicstest::ShapeBytes({BoxHull("r1", Vector3(1, 1, 1)),
                                                          BoxHull("r2", Vector3(2, 2, 2)),
                                                          BoxHull("r3", Vector3(3, 3, 3))})},
                   {"Props/cube.kshp", physicstest::ShapeBytes({BoxHull("c", Vector3(2, 2, 2))})},
                   {"empty.kshp", physicstest::ShapeBytes({})}});
    }
};

// The grid's slabs take 48 MiB; the pools of bodies and body shapes about 11.
TEST(PhysicsWorldSize, AWorldStaysBelow62MiB) { EXPECT_LT(sizeof(KPHY::PhysicsWorld), 62u << 20); }

TEST_F(PhysicsWorldTest, LayerMaskTable) {
    // The first entries are indexed by the candidate's kind, with bit n set when kind n may search
    // for it. Entry 2 is 22, binary 10110, so kinds 1, 2 and 4 pair with a dynamic body.
    const int expected[16] = {0, 12, 22, 6, 4, 0, 0, 12, 6, 6, 0, 0, 6, 2, 54, 2};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(World().m_layerMasks[i], expected[i]) << "entry " << i;
    // A dynamic body pairs with kinds 1, 2 and 4 and is resolved against 1 and 2 only.
    auto pairs = [](int searcher, int candidate) { return (World().m_layerMasks[candidate] >> searcher) & 1; };
    // The response masks start six entries further on. Entry 10 is 0, so nothing is resolved
    // against kind 4, although entry 4 has bit 2 set and the pair is found.
    auto responds = [](int a, int b) { return (World().m_layerMasks[6 + b] >> a) & 1; };
    EXPECT_TRUE(pairs(2, 1) && pairs(2, 2) && pairs(2, 4));
    EXPECT_FALSE(pairs(2, 5) || pairs(1, 1));
    EXPECT_TRUE(responds(2, 1) && responds(2, 2));
    EXPECT_FALSE(responds(2, 4));
}

TEST_F(PhysicsWorldTest, BodiesComeFromTheLowestFreeSlotOfTheirPool) {
    KPHY::PhysicsWorld& w = World();
    // Level and procedural bodies share the static pool and take slots 0 and 1 there, while the
    // dynamic body starts at 0 in a pool of its own.
    RigidBody* a = w.AllocateBody(RigidBody::KIND_LEVEL);
    RigidBody* b = w.AllocateBody(RigidBody::KIND_PROCEDURAL);
    RigidBody* ship = w.AllocateBody(RigidBody::KIND_DYNAMIC);
    ASSERT_TRUE(a && b && ship);
    EXPECT_EQ(a, &w.m_staticBodyPool[0]);
    EXPECT_EQ(b, &w.m_staticBodyPool[1]);
    EXPECT_EQ(ship, &w.m_simulatedBodyPool[0]);
    EXPECT_EQ(b->m_index, 1);
    EXPECT_EQ(b->m_kind, RigidBody::KIND_PROCEDURAL);
    EXPECT_EQ(b->m_slotState, RigidBody::SLOT_USED);
    EXPECT_EQ(b->m_world, &w);

    // Marks the slot to tell which fields a reuse clears: velocity comes back as zero, but
    // position keeps (7, 8, 9). A new body therefore has to be placed before its position means
    // anything.
    a->m_position = Vector3(7, 8, 9);
    a->m_velocity = Vector3(1, 1, 1);
    w.DestroyBody(a, true);
    EXPECT_EQ(a->m_slotState, RigidBody::SLOT_RELEASED);
    EXPECT_EQ(a->m_index, 0);  // fields stay until the slot is reused

    RigidBody* again = w.AllocateBody(RigidBody::KIND_PROCEDURAL);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->m_kind, RigidBody::KIND_PROCEDURAL);
    EXPECT_EQ(again->m_index, 0);
    ExpectVec(again->m_velocity, 0, 0, 0, 0.0f);
    ExpectVec(again->m_position, 7, 8, 9, 0.0f);
    EXPECT_EQ(w.AllocateBody(RigidBody::KIND_LEVEL), &w.m_staticBodyPool[2]);
}

TEST_F(PhysicsWorldTest, ReleasedBodyShapeSlotIsReusedWithFreshGridDataAndDrawFlags) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* body = w.AllocateBody(RigidBody::KIND_DYNAMIC);
    BodyShape* first = w.AttachShape(*body, w.m_shapeLibrary.CreateSphere(1, KMAT::Matrix4::Identity()));
    BodyShape* second = w.AttachShape(*body, w.m_shapeLibrary.CreateSphere(1, KMAT::Matrix4::Identity()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(body->m_bodyShapes, (std::vector<int>{0, 1}));
    EXPECT_EQ(first->m_body, body);
    EXPECT_TRUE(w.m_staticGridDirty);
    // Stale values that the reuse has to wipe. Setting the slot state by hand releases this one
    // shape without destroying its body, and slot 0 is then the lowest free one.
    first->m_gridIndex = 131072;
    first->m_pairStamp = 12;
    first->m_drawShape = true;
    first->m_drawBounds = true;
    first->m_slotState = BodyShape::SLOT_RELEASED;
    BodyShape* reused = w.AllocateBodyShape(RigidBody::KIND_DYNAMIC);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->m_poolIndex, 0);
    EXPECT_EQ(reused->m_gridIndex, -1);
    EXPECT_EQ(reused->m_pairStamp, -1);
    EXPECT_FALSE(reused->m_drawShape);
    EXPECT_FALSE(reused->m_drawBounds);
    EXPECT_EQ(reused->m_slotState, BodyShape::SLOT_USED);
}

TEST_F(PhysicsWorldTest, FullPoolsReturnNone) {
    KPHY::PhysicsWorld& w = World();
    for (int i = 0; i < KPHY::PhysicsWorld::STATIC_BODY_COUNT; ++i)
        ASSERT_NE(w.AllocateBody(i % 2 ? RigidBody::KIND_LEVEL : RigidBody::KIND_PROCEDURAL), nullptr) << i;
    EXPECT_EQ(w.AllocateBody(RigidBody::KIND_LEVEL), nullptr);
    // With no body slot free, CreateBody has to give up before it touches the library; an unknown
    // name would otherwise leave behind a new sphere that no body uses.
    const size_t shapes = w.m_shapeLibrary.GetShapes().size();
    EXPECT_EQ(w.CreateBody("rock"), nullptr);
    EXPECT_EQ(w.CreateBody("no such shape"), nullptr);
    EXPECT_EQ(w.m_shapeLibrary.GetShapes().size(), shapes);

    for (int i = 0; i < KPHY::PhysicsWorld::SIMULATED_BODY_COUNT; ++i)
        ASSERT_NE(w.AllocateBody(RigidBody::KIND_DYNAMIC), nullptr);
    EXPECT_EQ(w.AllocateBody(RigidBody::KIND_DYNAMIC), nullptr);

    RigidBody& ship = w.m_simulatedBodyPool[0];
    // One library shape may be attached many times. Each attachment takes a body-shape slot of its
    // own, so it is the slot pool that runs out, and the refused attach adds no index to the body.
    KPHY::ShapeSphere* sphere = w.m_shapeLibrary.CreateSphere(1, KMAT::Matrix4::Identity());
    for (int i = 0; i < KPHY::PhysicsWorld::SIMULATED_SHAPE_COUNT; ++i) ASSERT_NE(w.AttachShape(ship, sphere), nullptr);
    EXPECT_EQ(w.AttachShape(ship, sphere), nullptr);
    EXPECT_EQ(ship.m_bodyShapes.size(), 256u);
}

// The body gets one slot per library shape, in list order, and the slots point at the library's
// own shapes, not at copies.
TEST_F(PhysicsWorldTest, CreateBodyForAKnownNameAttachesTheListInOrder) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* rock = w.CreateBody("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->m_kind, RigidBody::KIND_LEVEL);
    EXPECT_EQ(rock->m_shapeName, "rock");
    EXPECT_TRUE(w.m_staticGridDirty);
    const std::vector<KPHY::ShapeBase*>& list = *w.m_shapeLibrary.FindShapes("rock");
    ASSERT_EQ(rock->m_bodyShapes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const BodyShape* shape = w.GetBodyShape(rock->m_kind, rock->m_bodyShapes[i]);
        EXPECT_EQ(shape, &w.m_staticShapePool[i]);
        EXPECT_EQ(shape->m_shape, list[i]);
        EXPECT_EQ(shape->m_body, rock);
    }
    EXPECT_EQ(w.CreateBody("cube")->m_bodyShapes, (std::vector<int>{3}));

    // A known file without hulls still gives a level body, but with no shapes and no recorded
    // name; the sphere used for unknown names does not step in.
    RigidBody* bare = w.CreateBody("empty");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_kind, RigidBody::KIND_LEVEL);
    EXPECT_TRUE(bare->m_bodyShapes.empty());
    EXPECT_TRUE(bare->m_shapeName.empty());
}

TEST_F(PhysicsWorldTest, CreateBodyForAnUnknownNameMakesANewUnitSphereEachTime) {
    KPHY::PhysicsWorld& w = World();
    // The first body reuses the slot of a released library body and must not keep its name.
    w.DestroyBody(w.CreateBody("rock"), true);
    // Counted after the rock is loaded, so the rise of 2 comes from the two calls below: a sphere
    // made for a missing name is not found again the next time.
    const size_t before = w.m_shapeLibrary.GetShapes().size();
    RigidBody* a = w.CreateBody("m_missing");
    EXPECT_EQ(a, &w.m_staticBodyPool[0]);
    RigidBody* b = w.CreateBody("m_missing");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(w.m_shapeLibrary.GetShapes().size(), before + 2);
    EXPECT_EQ(a->m_kind, RigidBody::KIND_PROCEDURAL);
    EXPECT_TRUE(a->m_shapeName.empty());
    ASSERT_EQ(a->m_bodyShapes.size(), 1u);
    const KPHY::ShapeBase* sa = w.GetBodyShape(a->m_kind, a->m_bodyShapes[0])->m_shape;
    const KPHY::ShapeBase* sb = w.GetBodyShape(b->m_kind, b->m_bodyShapes[0])->m_shape;
    EXPECT_NE(sa, sb);
    ASSERT_EQ(sa->m_type, KPHY::ShapeBase::SPHERE);
    EXPECT_EQ(static_cast<const KPHY::ShapeSphere*>(sa)->m_radius, 1.0f);
}

TEST_F(PhysicsWorldTest, DestroyBodyRebuildsTheStaticGridUnlessDeferred) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* rock = w.CreateBody("cube");
    physicstest::Place(*rock, Vector3(0, 0, 0));
    Rebuild();
    // The grid packs shapes as bits, 32 to a word, so a grid index of 40 would be in word 1.
    // Comparing the whole word with 0 works because no other shape is in the grid.
    const int word = w.m_staticShapePool[rock->m_bodyShapes[0]].m_gridIndex / 32;
    ASSERT_NE(w.m_grid.GetSlab(0, 512)[word], 0u);

    w.DestroyBody(rock, true);
    EXPECT_EQ(w.m_staticShapePool[0].m_slotState, BodyShape::SLOT_RELEASED);
    // The deferred destroy frees the slot at once but leaves the shape's bit in the grid until the
    // next rebuild.
    EXPECT_NE(w.m_grid.GetSlab(0, 512)[word], 0u);
    RigidBody* second = w.CreateBody("cube");
    physicstest::Place(*second, Vector3(0, 0, 0));
    Rebuild();
    // With false the rebuild happens inside the call, so the bit is gone without a further
    // refresh.
    w.DestroyBody(second, false);
    EXPECT_EQ(w.m_grid.GetSlab(0, 512)[word], 0u);
}

TEST_F(PhysicsWorldTest, WorldCentreAndHalfExtentsOfBodyShapes) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* cube = w.CreateBody("cube");
    // Turned 90 degrees about Z and moved; the hull is a 2-unit cube around its centre.
    physicstest::Place(*cube, Vector3(10, 0, 0), physicstest::AxisAngle(Vector3(0, 0, 1), 90.0f));
    BodyShape& mesh = w.m_staticShapePool[cube->m_bodyShapes[0]];
    ExpectVec(mesh.GetWorldCenter(), 10, 0, 0);
    ExpectVec(mesh.GetWorldHalfExtents(), 2, 2, 2);

    // The local offset (1, 0, 0) turns into (0, 1, 0) and adds to the position (0, 5, 0), giving
    // the centre (0, 6, 0). The same turn swaps the x and y half extents.
    RigidBody* box = physicstest::BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(1, 2, 3), Vector3(0, 5, 0),
                                          physicstest::AxisAngle(Vector3(0, 0, 1), 90.0f),
                                          KMAT::Matrix4::Translation(1, 0, 0));
    BodyShape& boxShape = w.m_staticShapePool[box->m_bodyShapes[0]];
    ExpectVec(boxShape.GetWorldCenter(), 0, 6, 0);
    ExpectVec(boxShape.GetWorldHalfExtents(), 2, 1, 3);

    RigidBody* ball = w.AllocateBody(RigidBody::KIND_PROCEDURAL);
    // A scale on one axis grows the sphere's bounds on all three: radius 2 times 3 gives 6,
    // whichever way the body is turned.
    KMAT::Matrix4 scaled = KMAT::Matrix4::Scale(3, 1, 1);
    w.AttachShape(*ball, w.m_shapeLibrary.CreateSphere(2, scaled));
    physicstest::Place(*ball, Vector3(0, 0, 4), physicstest::AxisAngle(Vector3(0, 0, 1), 90.0f));
    BodyShape& sphere = w.m_staticShapePool[ball->m_bodyShapes[0]];
    ExpectVec(sphere.GetWorldCenter(), 0, 0, 4);
    ExpectVec(sphere.GetWorldHalfExtents(), 6, 6, 6);
}

TEST_F(PhysicsWorldTest, InertiaFromShapes) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* ball = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3());
    // Each diagonal entry is mass / 4 times the sum of the fourth powers of the other two extents.
    // Mass 10 and extents of 1 give 10 * 2 / 4 = 5, whose inverse is 0.2.
    ball->m_inverseMass = 0.1f;
    ball->ComputeInertiaFromShapes();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(ball->m_inverseInertiaLocal(r, c), r == c ? 0.2f : 0.0f, 1e-6f);

    // Fourth powers of the extents: box half extents (1, 2, 3), mass 1.
    RigidBody* box = physicstest::BoxBody(w, RigidBody::KIND_DYNAMIC, Vector3(1, 2, 3), Vector3());
    box->ComputeInertiaFromShapes();
    EXPECT_NEAR(box->m_inverseInertiaLocal(0, 0), 1.0f / ((16 + 81) * 0.25f), 1e-6f);
    EXPECT_NEAR(box->m_inverseInertiaLocal(1, 1), 1.0f / ((1 + 81) * 0.25f), 1e-6f);
    EXPECT_NEAR(box->m_inverseInertiaLocal(2, 2), 1.0f / ((1 + 16) * 0.25f), 1e-6f);

    // Largest extent per axis over all shapes: hulls of half size 1, 2 and 3.
    RigidBody* rock = w.CreateBody("rock");
    // The hulls are not added up: the largest, half size 3, gives 81 + 81 = 162 on its own. An
    // inverse mass of 1 keeps the mass out of the result.
    rock->m_inverseMass = 1.0f;
    rock->ComputeInertiaFromShapes();
    EXPECT_NEAR(rock->m_inverseInertiaLocal(0, 0), 1.0f / (162 * 0.25f), 1e-6f);

    // An immovable body: mass 3.4028235e38 gives practically zero, never NaN.
    RigidBody* still = physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, Vector3());
    still->ComputeInertiaFromShapes();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(std::isfinite(still->m_inverseInertiaLocal(r, c)));
            EXPECT_NEAR(still->m_inverseInertiaLocal(r, c), 0.0f, 1e-30f);
        }
    }
    // The expected value is about 5.9e-39, a subnormal float, so this would fail where subnormals
    // are flushed to zero.
    EXPECT_GT(still->m_inverseInertiaLocal(0, 0), 0.0f);

    // No shapes: extents 0, singular tensor, inverse left as it was.
    RigidBody* bare = w.AllocateBody(RigidBody::KIND_DYNAMIC);
    bare->m_inverseMass = 1.0f;
    // A recognisable value: a tensor of zeros has no inverse, so finding 4 afterwards shows that
    // nothing was written.
    bare->m_inverseInertiaLocal = KMAT::Matrix3(4, 0, 0, 0, 4, 0, 0, 0, 4);
    bare->ComputeInertiaFromShapes();
    EXPECT_EQ(bare->m_inverseInertiaLocal(1, 1), 4.0f);
}

// Keeps the argument of each callback run, so the list's size is also the number of runs. Probes
// live on the test's stack while the world holds the delegate until the reset in TearDown, so no
// step may run in between.
struct StepProbe {
    void OnStep(void* argument) { arguments.push_back(argument); }
    std::vector<void*> arguments;
};

TEST_F(PhysicsWorldTest, StepIntegratesUsedInWorldSimulatedBodiesOnly) {
    KPHY::PhysicsWorld& w = World();
    StepProbe probe;
    int tag = 0;
    w.m_preStepCallbacks.emplace_back(&tag, KUTL::MakeDelegate(&probe, &StepProbe::OnStep).Clone());

    RigidBody* ship = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    ship->m_velocity = Vector3(10, 0, 0);
    RigidBody* lost = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(100, 0, 0));
    lost->m_velocity = Vector3(10, 0, 0);
    lost->m_outOfWorld = true;
    RigidBody* level = physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, Vector3(0, 50, 0));
    // Given a finite mass and a speed, so that it is the body's kind that holds it in place.
    level->m_inverseMass = 1.0f;
    level->m_velocity = Vector3(10, 0, 0);
    Rebuild();

    // The stamp is static and carries over from earlier tests, so the check is on the difference:
    // one pair search per step.
    const int stamp = KPHY::BroadPhaseGrid::s_pairStamp;
    w.Step(0.5f, true);
    EXPECT_EQ(probe.arguments, (std::vector<void*>{&tag}));
    EXPECT_NEAR(ship->m_position.x, 5.0f, 0.01f);
    ExpectVec(lost->m_position, 100, 0, 0, 0.0f);
    ExpectVec(level->m_position, 0, 50, 0, 0.0f);
    EXPECT_EQ(KPHY::BroadPhaseGrid::s_pairStamp, stamp + 1);
}

TEST_F(PhysicsWorldTest, StepOfZeroOnlyRefreshesThePairs) {
    KPHY::PhysicsWorld& w = World();
    StepProbe probe;
    w.m_preStepCallbacks.emplace_back(nullptr, KUTL::MakeDelegate(&probe, &StepProbe::OnStep).Clone());
    RigidBody* ship = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    ship->m_velocity = Vector3(10, 0, 0);
    // Speed and acceleration would show in position or velocity if the step were integrated.
    ship->m_acceleration = Vector3(0, 0, -200);
    RigidBody* rock = w.CreateBody("cube");
    physicstest::Place(*rock, Vector3(1, 0, 0));
    ship->RecordContactEvent({rock, {}, {}, 0, 0, 1});
    Rebuild();

    const int stamp = KPHY::BroadPhaseGrid::s_pairStamp;
    w.Step(0.0f, true);
    EXPECT_TRUE(probe.arguments.empty());
    ExpectVec(ship->m_position, 0, 0, 0, 0.0f);
    ExpectVec(ship->m_velocity, 10, 0, 0, 0.0f);
    EXPECT_EQ(ship->m_contactEvents.size(), 1u);
    // The ship overlaps the cube, so the search lists one pair, yet the zero step puts no contact
    // on the ship's own list.
    EXPECT_EQ(ship->m_contactListCount, 0);
    EXPECT_EQ(KPHY::BroadPhaseGrid::s_pairStamp, stamp + 1);
    EXPECT_EQ(w.m_narrowPhase.m_pairCount, 1u);
}

}  // namespace

// The sub-steps of a frame, in single precision: count, lengths and which step
// clears the accumulators.
TEST(PhysicsWorldFrame, SubStepsOfAFrame) {
    constexpr float STEP = 1.0f / 240.0f;
    constexpr float CAP = 1.0f / 15.0f;
    struct Case {
        float m_frame;
        int m_full;          // full steps before the last
        float m_lastAtMost;  // the last step's length is in [m_lastAtLeast, m_lastAtMost]
        float m_lastAtLeast;
    };
    // The last step takes what is left and runs even when that is 0. A frame of 0.01 holds two
    // steps of 1/240 with 1/600 over; 0.2 is first cut to 1/15, which is 16 steps. 1/60 is 4
    // steps, but single precision leaves a sliver, so its last step is tiny and not 0.
    const Case cases[] = {
        {0.0f, 0, 0.0f, 0.0f},
        {1.0f / 60.0f, 4, 1e-7f, 1e-12f},
        {0.01f, 2, 1.0f / 600.0f + 1e-7f, 1.0f / 600.0f - 1e-7f},
        {0.2f, 16, 1e-7f, 1e-12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_frame);
        std::vector<std::pair<float, bool>> steps;
        const int count = KPHY::PhysicsWorld::ForEachSubStep(
            c.m_frame, STEP, CAP, [&](float length, bool clear) { steps.emplace_back(length, clear); });
        ASSERT_EQ(count, c.m_full + 1);
        ASSERT_EQ(steps.size(), size_t(count));
        for (int i = 0; i < c.m_full; ++i) {
            // Compared exactly, as full steps get the fixed length itself. Clearing waits for the
            // last step, so that what was accumulated for the frame is still there for the
            // sub-steps before it.
            EXPECT_EQ(steps[i].first, STEP);
            EXPECT_FALSE(steps[i].second);
        }
        EXPECT_GE(steps.back().first, c.m_lastAtLeast);
        EXPECT_LE(steps.back().first, c.m_lastAtMost);
        EXPECT_TRUE(steps.back().second);
    }
    // No steps for a negative frame or a fixed step that is not positive.
    auto none = [](float, bool) { ADD_FAILURE(); };
    EXPECT_EQ(KPHY::PhysicsWorld::ForEachSubStep(-1.0f, STEP, CAP, none), 0);
    EXPECT_EQ(KPHY::PhysicsWorld::ForEachSubStep(0.1f, 0.0f, CAP, none), 0);
}

TEST_F(PhysicsWorldTest, FrameRefreshesTheGridsAroundEverySubStep) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* ball = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    ball->m_velocity = Vector3(24, 0, 0);
    // Damping of 1 leaves the speed unchanged, so three sub-steps adding up to 0.01 move the ball
    // 24 * 0.01 = 0.24.
    ball->m_linearDamping = Vector3(1, 1, 1);
    ball->m_canSleep = false;
    RigidBody* post = physicstest::BoxBody(w, RigidBody::KIND_LEVEL, Vector3(1, 1, 1), Vector3(50, 0, 0));
    w.m_staticGridDirty = true;
    StepProbe probe;
    w.m_preStepCallbacks.emplace_back(&probe, KUTL::MakeDelegate(&probe, &StepProbe::OnStep).Clone());

    EXPECT_EQ(w.StepFrame(0.01f, 1.0f / 240.0f, 1.0f / 15.0f), 3);
    EXPECT_EQ(probe.arguments.size(), 3u);
    EXPECT_FALSE(w.m_staticGridDirty);
    EXPECT_EQ(w.m_narrowPhase.m_pairCount, 0u);
    EXPECT_EQ(w.m_contactResolver.m_contactCount, 0u);
    EXPECT_NEAR(ball->m_position.x, 0.24f, 1e-4f);
    // The static grid was rebuilt: a ray finds the post.
    const KPHY::RayHit* hit = w.m_rayCaster.Cast(KPHY::Ray{Vector3(40, 0, 0), Vector3(1, 0, 0), 20.0f, 0});
    // The ray covers x from 40 to 60 and the post begins at 49; the ball lies behind the ray's
    // origin.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, post);
}

TEST_F(PhysicsWorldTest, ResetEmptiesTheWorld) {
    KPHY::PhysicsWorld& w = World();
    StepProbe probe;
    w.m_preStepCallbacks.emplace_back(&probe, KUTL::MakeDelegate(&probe, &StepProbe::OnStep).Clone());
    physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, Vector3(0, 0, 0));
    physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, Vector3(0.5f, 0, 0));
    w.CreateBody("cube");
    w.m_staticGridDirty = true;
    w.RefreshGrids();
    w.Step(1.0f / 240.0f, true);
    ASSERT_GT(w.m_contactResolver.m_contactCount, 0u);
    // Set again so that the cleared flag below can be put down to Reset and not to the refresh
    // above.
    w.m_staticGridDirty = true;

    w.Reset();
    for (const RigidBody& body : w.m_simulatedBodyPool) EXPECT_NE(body.m_slotState, RigidBody::SLOT_USED);
    for (const RigidBody& body : w.m_staticBodyPool) EXPECT_NE(body.m_slotState, RigidBody::SLOT_USED);
    EXPECT_TRUE(w.m_preStepCallbacks.empty());
    EXPECT_FALSE(w.m_staticGridDirty);
    EXPECT_EQ(w.m_narrowPhase.m_pairCount, 0u);
    EXPECT_EQ(w.m_contactResolver.m_contactCount, 0u);
    // The ray runs from x = -5 to 15 through the place where the spheres were, so a hit would mean
    // that a grid still holds them.
    EXPECT_EQ(w.m_rayCaster.Cast(KPHY::Ray{Vector3(-5, 0, 0), Vector3(1, 0, 0), 20.0f, 0}), nullptr);
}
