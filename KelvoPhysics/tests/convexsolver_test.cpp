// Support-mapping collision of hulls read from shape files, against hulls,
// spheres and boxes.

#include <cmath>

#include "contact.h"
#include "convexsolver.h"
#include "narrowphase.h"
#include "physicstest.h"

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;
using physicstest::AxisAngle;
using physicstest::ExpectVec;

// A square without thickness: every face of a difference with it may be flat.
KPHY::ShapeFile::Hull FlatHull() {
    KPHY::ShapeFile::Hull hull;
    hull.m_name = "flat";
    hull.m_points = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}};
    hull.m_triangles = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}};
    return hull;
}

class ConvexSolverTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() {
        MakeWorld({{"cube.kshp", physicstest::ShapeBytes({physicstest::BoxHull("cube", {0.5f, 0.5f, 0.5f})})},
                   {"slab.kshp", physicstest::ShapeBytes({physicstest::BoxHull("slab", {4, 4, 1})})},
                   {"flat.kshp", physicstest::ShapeBytes({FlatHull()})},
                   {"pebble.kshp", physicstest::ShapeBytes({physicstest::BoxHull("pebble", {0.01f, 0.01f, 0.01f})})},
                   // A hull whose centre is off its body's origin.
                   {"offset.kshp",
                    physicstest::ShapeBytes({physicstest::BoxHull("offset", {1, 1, 1}, {0, 0, 5})})}});
    }

    static RigidBody* Hull(const char* name, Vector3 position,
                           KMAT::Quaternion orientation = KMAT::Quaternion::Identity()) {
        RigidBody* body = World().CreateBody(name);
        EXPECT_NE(body, nullptr);
        if (body) physicstest::Place(*body, position, orientation);
        return body;
    }

    static KPHY::BodyShape& ShapeOf(const RigidBody& body) {
        return *World().GetBodyShape(body.m_kind, body.m_bodyShapes[0]);
    }

    // The contacts of ConvexConvex(a, b).
    static unsigned Collide(const RigidBody& a, const RigidBody& b) {
        World().m_contactResolver.m_contactCount = 0;
        World().m_narrowPhase.ConvexConvex(ShapeOf(a), ShapeOf(b));
        return World().m_contactResolver.m_contactCount;
    }

    static const KPHY::Contact& First() { return World().m_contactResolver.m_contacts[0]; }
};

TEST_F(ConvexSolverTest, OverlappingCubes) {
    RigidBody* a = Hull("cube", {0, 0, 0});
    RigidBody* b = Hull("cube", {0.8f, 0, 0});
    ASSERT_EQ(Collide(*a, *b), 1u);
    EXPECT_EQ(First().m_bodies[0], a);
    EXPECT_EQ(First().m_bodies[1], b);
    ExpectVec(First().m_contactNormal, -1, 0, 0, 1e-3f);
    EXPECT_NEAR(First().m_penetration, 0.2f, 1e-3f);
    // The point lies in the overlap region.
    EXPECT_GE(First().m_contactPoint.x, 0.3f - 1e-3f);
    EXPECT_LE(First().m_contactPoint.x, 0.5f + 1e-3f);
}

TEST_F(ConvexSolverTest, ShapesApartGiveNoContact) {
    struct Case {
        Vector3 m_offset;
        KMAT::Quaternion m_orientation;
    };
    const Case cases[] = {
        {{1.2f, 0, 0}, KMAT::Quaternion::Identity()},
        {{0, -1.01f, 0}, KMAT::Quaternion::Identity()},
        {{1.0f, 1.0f, 1.0f}, AxisAngle({1, 1, 0}, 30)},
        {{0, 0, 40}, KMAT::Quaternion::Identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_offset.x + 10 * c.m_offset.z);
        RigidBody* a = Hull("cube", {0, 0, 0});
        RigidBody* b = Hull("cube", c.m_offset, c.m_orientation);
        EXPECT_EQ(Collide(*a, *b), 0u);
        World().DestroyBody(a, true);
        World().DestroyBody(b, true);
    }
}

// The simplex tests measure against a fixed tolerance, so the difference of two
// small hulls can pass them far from the origin; a polytope whose nearest face
// lies beyond the origin does not hold it, and the hulls do not touch.
TEST_F(ConvexSolverTest, SmallHullsApartGiveNoContact) {
    const Vector3 offsets[] = {{1.5f, 0.3f, 0.1f}, {0.4f, -0.2f, 0.3f}, {-1.2f, 0.9f, -0.6f}, {0.05f, 0, 0}};
    for (const Vector3& offset : offsets) {
        for (float degrees : {0.0f, 25.0f, 70.0f}) {
            SCOPED_TRACE(testing::Message() << offset.x << " " << degrees);
            RigidBody* a = Hull("pebble", {0, 0, 0}, AxisAngle({1, 2, 3}, degrees));
            RigidBody* b = Hull("pebble", offset, AxisAngle({3, -1, 1}, 2 * degrees));
            EXPECT_EQ(Collide(*a, *b), 0u);
            World().DestroyBody(a, true);
            World().DestroyBody(b, true);
        }
    }
    // Pebbles that do overlap still touch.
    RigidBody* a = Hull("pebble", {0, 0, 0});
    RigidBody* b = Hull("pebble", {0.015f, 0, 0});
    ASSERT_EQ(Collide(*a, *b), 1u);
    EXPECT_NEAR(First().m_penetration, 0.005f, 1e-3f);
}

TEST_F(ConvexSolverTest, SpherePressedIntoATurnedHullFaceGetsTheFaceNormal) {
    const KMAT::Quaternion turn = AxisAngle({1, 0, 0}, 30);
    RigidBody* slab = Hull("slab", {10, 20, 30}, turn);
    const Vector3 up = turn.Rotate(Vector3(0, 0, 1));
    const Vector3 centre = Vector3(10, 20, 30) + turn.Rotate(Vector3(0.5f, -1.0f, 1.7f));
    RigidBody* ball = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 1.0f, centre);
    ASSERT_EQ(Collide(*ball, *slab), 1u);
    EXPECT_EQ(First().m_bodies[0], ball);
    ExpectVec(First().m_contactNormal, up.x, up.y, up.z, 2e-3f);
    EXPECT_NEAR(First().m_penetration, 0.3f, 2e-3f);
    // Halfway between the sphere's deepest point and the face.
    const Vector3 expected = centre - up * 0.85f;
    ExpectVec(First().m_contactPoint, expected.x, expected.y, expected.z, 5e-3f);
}

TEST_F(ConvexSolverTest, BoxAgainstHullAndLocalTransformOfTheHull) {
    RigidBody* box = physicstest::BoxBody(World(), RigidBody::KIND_DYNAMIC, {1, 1, 1}, {0, 0, 6.5f});
    RigidBody* hull = Hull("offset", {0, 0, 0});  // occupies z 4..6
    ASSERT_EQ(Collide(*hull, *box), 1u);
    EXPECT_EQ(First().m_bodies[0], hull);
    ExpectVec(First().m_contactNormal, 0, 0, -1, 1e-3f);
    EXPECT_NEAR(First().m_penetration, 0.5f, 1e-3f);
}

// The same centre for both shapes: the first search direction would be zero.
TEST_F(ConvexSolverTest, ConcentricShapesStillTouch) {
    RigidBody* a = Hull("cube", {3, 3, 3});
    RigidBody* b = Hull("cube", {3, 3, 3});
    ASSERT_EQ(Collide(*a, *b), 1u);
    EXPECT_NEAR(First().m_penetration, 1.0f, 1e-3f);
    EXPECT_NEAR(First().m_contactNormal.Length(), 1.0f, 1e-4f);

    RigidBody* ball = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 0.25f, {3, 3, 3});
    ASSERT_EQ(Collide(*ball, *a), 1u);
    EXPECT_NEAR(First().m_penetration, 0.75f, 1e-3f);
    EXPECT_TRUE(std::isfinite(First().m_contactPoint.x));
}

// Two spheres through the support mapping: a round difference makes the
// polytope grow until it converges or reaches its fixed capacity, and nothing
// is written past the arrays. Concentric spheres reach the capacity, which ends
// the test without a contact.
TEST_F(ConvexSolverTest, RoundShapesStayWithinTheFixedArrays) {
    struct Case {
        float m_offset;
        bool m_touching;
    };
    const Case cases[] = {{0.0f, false}, {0.5f, true}, {1.5f, true}, {2.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_offset);
        RigidBody* a = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 1.0f, {0, 0, 0});
        RigidBody* b = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 1.0f, {c.m_offset, 0, 0});
        KPHY::ConvexSolver solver(ShapeOf(*a), ShapeOf(*b));
        KPHY::ConvexSolver::Result result;
        ASSERT_EQ(solver.Solve(result), c.m_touching);
        if (c.m_touching) {
            EXPECT_NEAR(result.m_penetration, 2.0f - c.m_offset, 0.01f);
            ExpectVec(result.m_normal, -1, 0, 0, 0.02f);
        }
        EXPECT_LE(solver.m_faceCount, KPHY::ConvexSolver::MAX_FACES);
        if (c.m_offset == 0.0f) {
            EXPECT_EQ(solver.m_faceCount, KPHY::ConvexSolver::MAX_FACES);
        }
        World().DestroyBody(a, true);
        World().DestroyBody(b, true);
    }
}

// A hull without thickness: the difference is a flat-sided box, and contacts
// stay finite with the square's normal.
TEST_F(ConvexSolverTest, FlatHullAgainstACube) {
    struct Case {
        Vector3 m_offset;
        float m_penetration;  // negative: apart
    };
    const Case cases[] = {{{0, 0, 0}, 0.5f}, {{0, 0, 0.3f}, 0.2f}, {{0.2f, 0.1f, -0.45f}, 0.05f}, {{3, 0, 0}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_offset.z);
        RigidBody* flat = Hull("flat", {0, 0, 0});
        RigidBody* cube = Hull("cube", c.m_offset);
        for (int order = 0; order < 2; ++order) {
            SCOPED_TRACE(order);
            const unsigned count = Collide(order ? *cube : *flat, order ? *flat : *cube);
            if (c.m_penetration < 0.0f) {
                EXPECT_EQ(count, 0u);
                continue;
            }
            ASSERT_EQ(count, 1u);
            const KPHY::Contact& contact = First();
            EXPECT_TRUE(std::isfinite(contact.m_contactPoint.x) && std::isfinite(contact.m_contactPoint.y) &&
                        std::isfinite(contact.m_contactPoint.z));
            EXPECT_NEAR(std::fabs(contact.m_contactNormal.z), 1.0f, 1e-3f);
            EXPECT_NEAR(contact.m_penetration, c.m_penetration, 1e-3f);
        }
        World().DestroyBody(flat, true);
        World().DestroyBody(cube, true);
    }
}

TEST_F(ConvexSolverTest, ZeroDirectionIsReplacedBeforeASphereNormalisesIt) {
    RigidBody* ball = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 2.0f, {1, 1, 1});
    RigidBody* cube = Hull("cube", {0, 0, 0});
    KPHY::ConvexSolver solver(ShapeOf(*ball), ShapeOf(*cube));
    ASSERT_TRUE(solver.Support(Vector3(), 0));
    ExpectVec(solver.m_supportA[0], 3, 1, 1);
    ExpectVec(solver.m_supportB[0], -0.5f, -0.5f, -0.5f);
    ExpectVec(solver.m_vertices[0], 3.5f, 1.5f, 1.5f);
}

}  // namespace
