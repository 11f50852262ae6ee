// Pair tests through the narrow phase's table, their capacity guards, and the
// new / continuing contact events over steps.

#include <cmath>
#include <string>
#include <vector>

#include "contact.h"
#include "narrowphase.h"
#include "physicstest.h"

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;
using KPHY::ShapeBase;
using physicstest::AxisAngle;
using physicstest::ExpectVec;

// A body stores its shapes as indices into the pool for its kind, so the kind has to go along with
// the index. The result is dereferenced unchecked: the body must hold at least i + 1 shapes.
KPHY::BodyShape& ShapeOf(KPHY::PhysicsWorld& world, const RigidBody& body, int i = 0) {
    return *world.GetBodyShape(body.m_kind, body.m_bodyShapes[i]);
}

class NarrowPhaseTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() { MakeWorld({}); }

    void SetUp() override { World().m_contactResolver.m_contactCount = 0; }

    // Runs the table's test for one pair.
    static void RunPair(KPHY::BodyShape& first, KPHY::BodyShape& second) {
        // AddPair is called directly, so the broad phase and its kind masks have no say and no
        // grid refresh is needed. Both counts go back to 0 first; otherwise pairs left from an
        // earlier run would be tested again and m_contacts[0] might not belong to this pair.
        KPHY::PhysicsWorld& w = World();
        w.m_contactResolver.m_contactCount = 0;
        w.m_narrowPhase.m_pairCount = 0;
        w.m_narrowPhase.AddPair(&first, &second);
        w.RunNarrowPhase();
    }
};

// MakeSolid reads part of this per type: a sphere takes m_size.x and m_scale and ignores the
// orientation, a box takes size and orientation and ignores m_scale.
struct Solid {
    int m_type;          // ShapeBase::BOX or SPHERE
    Vector3 m_size;      // half extents, or the radius in x
    Vector3 m_position;
    KMAT::Quaternion m_orientation = KMAT::Quaternion::Identity();
    float m_scale = 1.0f;  // a sphere's local transform: a uniform scale
};

// The expected normal points from the contact's second body towards its first, so it depends on
// m_firstIsA. When m_touching is false the fields after it are not read.
struct PairCase {
    const char* m_name;
    Solid m_a;
    Solid m_b;
    bool m_touching;
    bool m_firstIsA = true;  // the contact's first body
    Vector3 m_normal = {};
    float m_penetration = 0.0f;
    Vector3 m_point = {};
};

RigidBody* MakeSolid(KPHY::PhysicsWorld& world, const Solid& s) {
    if (s.m_type == ShapeBase::SPHERE) {
        RigidBody* body = physicstest::SphereBody(world, RigidBody::KIND_DYNAMIC, s.m_size.x, s.m_position);
        // SphereBody builds the shape with an identity local transform, so the scale is written in
        // afterwards; a scale of 1 leaves it the identity.
        if (body) ShapeOf(world, *body).m_shape->m_localTransform = KMAT::Matrix4::Scale(s.m_scale, s.m_scale, s.m_scale);
        return body;
    }
    return physicstest::BoxBody(world, RigidBody::KIND_DYNAMIC, s.m_size, s.m_position, s.m_orientation);
}

// Penetration is the overlap along the normal. Spheres of radius 3 at distance 5 give 3 + 3 - 5 =
// 1, while distance 6 gives exactly 0 and counts as apart. Coincident centres have no direction
// between them, so the normal is expected to be +x.
TEST_F(NarrowPhaseTest, PrimitivePairTests) {
    const int BOX = ShapeBase::BOX, SPHERE = ShapeBase::SPHERE;
    // One component of the unit vector along the box's corner diagonal. That sphere's centre is
    // 0.8 * sqrt(3), about 1.386, from the corner, which is more than its radius. A contact with
    // penetration -0.386 is still expected: 1.8 is below 1 + 1 on each axis, unlike the 2.5 of the
    // case beyond a face.
    const float third = 1.0f / std::sqrt(3.0f);
    // A cube of half size 0.5 tilted by 10 degrees reaches 0.5 * (s10 + c10), about 0.579, along
    // z. With its centre at 2.3 its lowest edge is at 1.721, which is 0.279 below the other box's
    // top at 2.
    const float s10 = std::sin(10.0f * KMAT::PI / 180.0f), c10 = std::cos(10.0f * KMAT::PI / 180.0f);
    const Vector3 unit(0.5f, 0.5f, 0.5f);
    // A sphere centre inside a box leaves by the nearest face: at (0.2, 0.5, -0.1) the faces are
    // 0.8, 0.5 and 0.9 away, so y wins and the penetration is 0.5 plus the radius, 1.5. In the
    // crossed-edge cases each box reaches 0.707 along x, 1.414 together, so centres 1.3 apart
    // overlap by 0.114 and centres 1.5 apart do not touch.
    const std::vector<PairCase> cases = {
        // Sphere-sphere: the point lies half the centre distance beyond A.
        {"spheres 5 apart", {SPHERE, {3, 0, 0}, {0, 0, 0}}, {SPHERE, {3, 0, 0}, {5, 0, 0}}, true, true,
         {-1, 0, 0}, 1.0f, {-2.5f, 0, 0}},
        {"spheres 6 apart", {SPHERE, {3, 0, 0}, {0, 0, 0}}, {SPHERE, {3, 0, 0}, {6, 0, 0}}, false},
        {"spheres at one centre", {SPHERE, {3, 0, 0}, {1, 2, 3}}, {SPHERE, {2, 0, 0}, {1, 2, 3}}, true, true,
         {1, 0, 0}, 5.0f, {1, 2, 3}},
        // A scaled sphere (a Body's sphere takes its Transform's scale) reaches
        // as far as its scaled radius.
        {"a sphere scaled by 2 reaches twice its radius", {SPHERE, {1, 0, 0}, {0, 0, 0}, {}, 2.0f},
         {SPHERE, {1, 0, 0}, {2.5f, 0, 0}}, true, true, {-1, 0, 0}, 0.5f, {-1.25f, 0, 0}},
        {"a scaled sphere on a box face", {SPHERE, {1, 0, 0}, {0, 2.5f, 0}, {}, 2.0f}, {BOX, {1, 1, 1}, {0, 0, 0}},
         true, true, {0, 1, 0}, 0.5f, {0, 1, 0}},
        // Sphere-box.
        {"sphere on a box face", {SPHERE, {1, 0, 0}, {0, 1.5f, 0}}, {BOX, {1, 1, 1}, {0, 0, 0}}, true, true,
         {0, 1, 0}, 0.5f, {0, 1, 0}},
        {"sphere centre inside, deepest along y", {SPHERE, {1, 0, 0}, {0.2f, 0.5f, -0.1f}},
         {BOX, {1, 1, 1}, {0, 0, 0}}, true, true, {0, 1, 0}, 1.5f, {0.2f, 0.5f, -0.1f}},
        {"sphere centre inside, negative side", {SPHERE, {1, 0, 0}, {0.2f, 0.1f, -0.7f}},
         {BOX, {1, 1, 1}, {0, 0, 0}}, true, true, {0, 0, -1}, 1.3f, {0.2f, 0.1f, -0.7f}},
        {"sphere at the box centre takes the thinnest axis", {SPHERE, {1, 0, 0}, {0, 0, 0}},
         {BOX, {2, 3, 0.5f}, {0, 0, 0}}, true, true, {0, 0, 1}, 1.5f, {0, 0, 0}},
        {"sphere near a corner: negative penetration", {SPHERE, {1, 0, 0}, {1.8f, 1.8f, 1.8f}},
         {BOX, {1, 1, 1}, {0, 0, 0}}, true, true, {third, third, third}, 1.0f - 0.8f * std::sqrt(3.0f), {1, 1, 1}},
        {"sphere beyond a face", {SPHERE, {1, 0, 0}, {2.5f, 0, 0}}, {BOX, {1, 1, 1}, {0, 0, 0}}, false},
        {"sphere on a turned box", {SPHERE, {1, 0, 0}, {0, 2.5f, 0}},
         {BOX, {2, 1, 1}, {0, 0, 0}, AxisAngle({0, 0, 1}, 90)}, true, true, {0, 1, 0}, 0.5f, {0, 2, 0}},
        {"box against sphere swaps the bodies", {BOX, {1, 1, 1}, {0, 0, 0}}, {SPHERE, {1, 0, 0}, {0, 1.5f, 0}},
         true, false, {0, 1, 0}, 0.5f, {0, 1, 0}},
        // Box-box.
        {"boxes overlapping on A's face", {BOX, unit, {0, 0, 0}}, {BOX, unit, {0.8f, 0, 0}}, true, true,
         {-1, 0, 0}, 0.2f, {0.3f, 0.5f, 0.5f}},
        {"boxes apart along a face axis", {BOX, unit, {0, 0, 0}}, {BOX, unit, {1.2f, 0, 0}}, false},
        {"tilted box on B's face", {BOX, unit, {0, 0, 2.3f}, AxisAngle({1, 0, 0}, 10)}, {BOX, {2, 2, 2}, {0, 0, 0}},
         true, false, {0, 0, -1}, 0.5f * (s10 + c10) - 0.3f, {0.5f, 0.5f * (s10 - c10), 2.3f - 0.5f * (s10 + c10)}},
        {"crossed edges", {BOX, unit, {0, 0, 0}, AxisAngle({0, 0, 1}, 45)},
         {BOX, unit, {1.3f, 0, 0}, AxisAngle({0, 1, 0}, 45)}, true, true, {-1, 0, 0}, std::sqrt(2.0f) - 1.3f, {0.65f, 0, 0}},
        {"crossed edges apart", {BOX, unit, {0, 0, 0}, AxisAngle({0, 0, 1}, 45)},
         {BOX, unit, {1.5f, 0, 0}, AxisAngle({0, 1, 0}, 45)}, false},
    };
    KPHY::PhysicsWorld& w = World();
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        RigidBody* a = MakeSolid(w, c.m_a);
        RigidBody* b = MakeSolid(w, c.m_b);
        ASSERT_TRUE(a && b);
        RunPair(ShapeOf(w, *a), ShapeOf(w, *b));
        if (!c.m_touching) {
            EXPECT_EQ(w.m_contactResolver.m_contactCount, 0u);
        } else {
            ASSERT_EQ(w.m_contactResolver.m_contactCount, 1u);
            const KPHY::Contact& contact = w.m_contactResolver.m_contacts[0];
            EXPECT_EQ(contact.m_bodies[0], c.m_firstIsA ? a : b);
            EXPECT_EQ(contact.m_bodies[1], c.m_firstIsA ? b : a);
            ExpectVec(contact.m_contactNormal, c.m_normal.x, c.m_normal.y, c.m_normal.z);
            EXPECT_NEAR(contact.m_penetration, c.m_penetration, 1e-4f);
            ExpectVec(contact.m_contactPoint, c.m_point.x, c.m_point.y, c.m_point.z);
        }
        // Frees the slots for the next case. The true flag puts off the static grid rebuild, which
        // these pairs do not need.
        w.DestroyBody(a, true);
        w.DestroyBody(b, true);
    }
}

// Friction is (0.2 + 0.6) / 2 = 0.4 and restitution (1 + 0) / 2 = 0.5. The second relies on a new
// body's restitution being 0, as b's is not set here.
TEST_F(NarrowPhaseTest, ContactTakesTheMeanFrictionAndRestitution) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* a = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, {0, 0, 0});
    RigidBody* b = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, {1, 0, 0});
    a->m_friction = 0.2f;
    b->m_friction = 0.6f;
    a->m_restitution = 1.0f;
    RunPair(ShapeOf(w, *a), ShapeOf(w, *b));
    ASSERT_EQ(w.m_contactResolver.m_contactCount, 1u);
    EXPECT_FLOAT_EQ(w.m_contactResolver.m_contacts[0].m_friction, 0.4f);
    EXPECT_FLOAT_EQ(w.m_contactResolver.m_contacts[0].m_restitution, 0.5f);
}

// A null entry means that the two types have no test. PLANE is checked as row and as column
// because the table is looked up in the order given; the indices -1 and 4 give null as well.
TEST_F(NarrowPhaseTest, TableHoldsNothingForThePlaneType) {
    const KPHY::NarrowPhase& np = World().m_narrowPhase;
    for (int t = 0; t < KPHY::NarrowPhase::SHAPE_TYPE_COUNT; ++t) {
        EXPECT_EQ(np.GetPairTest(ShapeBase::PLANE, t), nullptr);
        EXPECT_EQ(np.GetPairTest(t, ShapeBase::PLANE), nullptr);
    }
    EXPECT_EQ(np.GetPairTest(-1, 0), nullptr);
    EXPECT_EQ(np.GetPairTest(0, 4), nullptr);
    EXPECT_EQ(np.GetPairTest(ShapeBase::MESH, ShapeBase::SPHERE), &KPHY::NarrowPhase::ConvexConvex);
    EXPECT_EQ(np.GetPairTest(ShapeBase::BOX, ShapeBase::MESH), &KPHY::NarrowPhase::ConvexConvex);
}

// The two unit spheres coincide and would give a contact if they belonged to different bodies.
// RunPair skips the broad phase, so the rule has to hold in AddPair or in the narrow phase itself.
TEST_F(NarrowPhaseTest, ShapesOfOneBodyNeverCollide) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* body = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, {0, 0, 0});
    w.AttachShape(*body, w.m_shapeLibrary.CreateSphere(1.0f, KMAT::Matrix4::Identity()));
    RunPair(ShapeOf(w, *body, 0), ShapeOf(w, *body, 1));
    EXPECT_EQ(w.m_contactResolver.m_contactCount, 0u);
}

// More touching pairs than the contact list holds: the surplus is dropped and
// the step still resolves and records the contacts kept.
TEST_F(NarrowPhaseTest, ContactsBeyondTheListAreDropped) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* mover = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, {0, 0, 0});
    // Each sphere is 0.5 from the mover, well inside the radius sum of 2. The spheres overlap one
    // another too, but procedural bodies do not pair among themselves, so 300 pairs are expected
    // and not more.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, {0.5f, 0, 0}));
    w.RefreshGrids();
    w.Step(1.0f / 240.0f, true);
    EXPECT_EQ(w.m_narrowPhase.m_pairCount, 300u);
    EXPECT_EQ(w.m_contactResolver.m_contactCount, KPHY::ContactResolver::MAX_CONTACTS);
    EXPECT_EQ(mover->m_contactEvents.size(), KPHY::ContactResolver::MAX_CONTACTS);
    EXPECT_EQ(w.m_contactResolver.m_touchedCount, KPHY::ContactResolver::MAX_TOUCHED_BODIES);
}

// A dynamic sphere against a kind-4 sphere: events on both bodies, new, then
// continuing, then new again after a step apart. The resolver leaves the pair
// alone but still reports its closing speed.
TEST_F(NarrowPhaseTest, EventKindsAcrossSteps) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* mover = physicstest::SphereBody(w, RigidBody::KIND_DYNAMIC, 1.0f, {0, 0, 0});
    RigidBody* post = physicstest::SphereBody(w, RigidBody::KIND_PROCEDURAL, 1.0f, {1.5f, 0, 0});
    mover->m_canSleep = false;

    struct StepCase {
        Vector3 m_position;
        int m_kind;  // 0: no event
    };
    // The third position puts the centres 6.5 apart against a radius sum of 2. That gap makes the
    // fourth step count as new again.
    const StepCase steps[] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 2}, {{-5, 0, 0}, 0}, {{0, 0, 0}, 1}, {{0, 0, 0}, 2}};
    int index = 0;
    for (const StepCase& s : steps) {
        SCOPED_TRACE(index++);
        // The previous step moved the mover by about 4 / 240, so position and velocity are set
        // afresh to give the steps a known start.
        physicstest::Place(*mover, s.m_position);
        mover->m_velocity = Vector3(4, 0, 0);
        // Emptied so that a size of 1 means an event of this step. Kind 2 is still expected
        // afterwards, so the earlier contact must be remembered outside these maps.
        mover->m_contactEvents.clear();
        post->m_contactEvents.clear();
        w.RefreshGrids();
        w.Step(1.0f / 240.0f, true);
        if (s.m_kind == 0) {
            EXPECT_TRUE(mover->m_contactEvents.empty());
            EXPECT_TRUE(post->m_contactEvents.empty());
            continue;
        }
        ASSERT_EQ(mover->m_contactEvents.size(), 1u);
        ASSERT_EQ(post->m_contactEvents.size(), 1u);
        const KPHY::ContactEvent& mine = mover->m_contactEvents.begin()->second;
        const KPHY::ContactEvent& theirs = post->m_contactEvents.begin()->second;
        EXPECT_EQ(mine.m_kind, s.m_kind);
        EXPECT_EQ(theirs.m_kind, s.m_kind);
        EXPECT_EQ(mine.m_otherBody, post);
        EXPECT_EQ(theirs.m_otherBody, mover);
        // In each body's event the normal points towards that body, so the two are opposite.
        ExpectVec(mine.m_contactNormal, -1, 0, 0);
        ExpectVec(theirs.m_contactNormal, 1, 0, 0);
        EXPECT_NEAR(mine.m_closingSpeed, 4.0f, 0.01f);
        EXPECT_FLOAT_EQ(mine.m_penetration, theirs.m_penetration);
        // Never resolved: the mover keeps its speed and overlap.
        EXPECT_NEAR(mover->m_velocity.x, 4.0f, 0.01f);
    }
}

}  // namespace
