/*
 * Checks ray casts against spheres, boxes and hull meshes in a physics world that the suite builds
 * once with a single cube hull. A test puts bodies at known places, sends a ray through the
 * fixture's helper, which rebuilds the world before it casts, and compares the nearest hit with
 * values worked out by hand. The early tests cover the geometry of each shape. The later ones
 * cover what decides which bodies a ray can find: its clamped length, the walk through the grid,
 * the layer, the enabled flag, ties and a full hit list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physicstest.h"
#include "shapemesh.h"

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;
using physicstest::AxisAngle;
using physicstest::BoxBody;
using physicstest::ExpectVec;
using physicstest::SphereBody;

class RayCastTest : public physicstest::WorldTest {
protected:
    // The cube reaches 10 to each side of its centre, so its faces lie 10 from the body's position
    // in the mesh tests below.
    static void SetUpTestSuite() {
        MakeWorld({{"cube.kshp", physicstest::ShapeBytes({physicstest::BoxHull("c", Vector3(10, 10, 10))})}});
    }

    // Rebuilds before each cast, so a test may move, disable or destroy bodies between casts
    // without refreshing anything itself. The direction is normalized here, so callers may pass
    // (2, 1, 0) or even a far position as a direction, and length and m_distance stay in world
    // units.
    static const KPHY::RayHit* Cast(Vector3 origin, Vector3 direction, float length, int layer = 0) {
        Rebuild();
        direction.Normalize();
        KPHY::Ray ray;
        ray.m_origin = origin;
        ray.m_direction = direction;
        ray.m_length = length;
        ray.m_layer = layer;
        return World().m_rayCaster.Cast(ray);
    }

    // The name picks the hull that SetUpTestSuite registered as cube.kshp, so these bodies take
    // the mesh test and not the box test.
    static RigidBody* Cube(Vector3 position, KMAT::Quaternion orientation = KMAT::Quaternion::Identity()) {
        RigidBody* body = World().CreateBody("cube");
        physicstest::Place(*body, position, orientation);
        return body;
    }
};

// The ball spans x 90 to 110, so the ray enters it at 90 and the normal points back at the origin.
TEST_F(RayCastTest, SphereHitPointNormalAndDistance) {
    RigidBody* ball = SphereBody(World(), RigidBody::KIND_DYNAMIC, 10.0f, Vector3(100, 0, 0));
    const KPHY::RayHit* hit = Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, ball);
    ExpectVec(hit->m_point, 90, 0, 0);
    ExpectVec(hit->m_normal, -1, 0, 0);
    EXPECT_NEAR(hit->m_distance, 90.0f, 1e-4f);

    // One ray points away from the ball. The other passes 20 beside its centre, outside the radius
    // of 10.
    EXPECT_EQ(Cast(Vector3(0, 0, 0), Vector3(-1, 0, 0), 500), nullptr);
    EXPECT_EQ(Cast(Vector3(0, 20, 0), Vector3(1, 0, 0), 500), nullptr);
    // A hit at exactly the ray's length is not returned.
    EXPECT_EQ(Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 90), nullptr);
    // Together with the cast before it this pins the limit: 90 misses, and half a unit more
    // reaches the surface.
    EXPECT_NE(Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 90.5f), nullptr);
}

// The origin is 5 from the centre and so inside the radius of 10. The normal is the direction from
// the centre to the origin, (3, 0, 4) / 5 = (0.6, 0, 0.8), whatever way the ray points.
TEST_F(RayCastTest, RayStartingInsideASphereHitsAtItsOrigin) {
    SphereBody(World(), RigidBody::KIND_DYNAMIC, 10.0f, Vector3(0, 0, 0));
    const KPHY::RayHit* hit = Cast(Vector3(3, 0, 4), Vector3(0, 1, 0), 100);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_distance, 0.0f);
    ExpectVec(hit->m_point, 3, 0, 4, 0.0f);
    ExpectVec(hit->m_normal, 0.6f, 0, 0.8f);
}

// A vertical ray has no x or y movement, so only the place of its origin can lead it to the right
// body. The second floor begins at x = 1150, well away from 1010. The top of the first lies at z =
// 5, which gives 100 - 5 = 95.
TEST_F(RayCastTest, VerticalRayHitsTheFloorUnderItsOrigin) {
    RigidBody* floor = BoxBody(World(), RigidBody::KIND_LEVEL, Vector3(50, 50, 5), Vector3(1000, -2000, 0));
    BoxBody(World(), RigidBody::KIND_LEVEL, Vector3(50, 50, 5), Vector3(1200, -2000, 0));
    const KPHY::RayHit* hit = Cast(Vector3(1010, -1990, 100), Vector3(0, 0, -1), 1000, 1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, floor);
    ExpectVec(hit->m_point, 1010, -1990, 5);
    ExpectVec(hit->m_normal, 0, 0, 1);
    EXPECT_NEAR(hit->m_distance, 95.0f, 1e-3f);
}

TEST_F(RayCastTest, BoxTestUsesBodyRotationAndLocalScale) {
    // Half extents (5, 5, 5) scaled by the local diagonal (2, 1, 1), turned 90 degrees about Z:
    // the long axis lies along world y.
    RigidBody* box = BoxBody(World(), RigidBody::KIND_LEVEL, Vector3(5, 5, 5), Vector3(0, 100, 0),
                             AxisAngle(Vector3(0, 0, 1), 90), KMAT::Matrix4::Scale(2, 1, 1));
    // The scaled half extent 10 faces this ray: 100 - 10 = 90. With the scale or the turn left out
    // the result would be 95.
    const KPHY::RayHit* hit = Cast(Vector3(0, 0, 0), Vector3(0, 1, 0), 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, box);
    EXPECT_NEAR(hit->m_distance, 90.0f, 1e-3f);
    ExpectVec(hit->m_normal, 0, -1, 0);
    // Across the short side the half extent is still 5, so a ray from x = 50 travels 45.
    hit = Cast(Vector3(50, 100, 0), Vector3(-1, 0, 0), 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->m_distance, 45.0f, 1e-3f);
    ExpectVec(hit->m_normal, 1, 0, 0);

    // From inside: the origin, with the box's local +x (world +y) as normal.
    hit = Cast(Vector3(1, 101, 0), Vector3(0, 0, 1), 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_distance, 0.0f);
    ExpectVec(hit->m_normal, 0, 1, 0);
}

TEST_F(RayCastTest, MeshHitsAndRayStartingInsideTakesTheNearestFace) {
    // The near face lies at 300 - 10 = 290.
    RigidBody* cube = Cube(Vector3(300, 0, 0));
    const KPHY::RayHit* hit = Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 1000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, cube);
    ExpectVec(hit->m_point, 290, 0, 0, 1e-3f);
    ExpectVec(hit->m_normal, -1, 0, 0);

    // The start is inside the cube, 3 below the top face, 8 from the nearest y face and 10 from
    // both x faces. The top face is nearest, so its normal is reported although the ray runs along
    // +x.
    hit = Cast(Vector3(300, 2, 7), Vector3(1, 0, 0), 1000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_distance, 0.0f);
    ExpectVec(hit->m_normal, 0, 0, 1);

    // The three misses: a ray that ends 40 short of the face at 290, one that passes 1 above the
    // top at z = 10, and one that points away.
    EXPECT_EQ(Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 250), nullptr);
    EXPECT_EQ(Cast(Vector3(0, 0, 11), Vector3(1, 0, 0), 1000), nullptr);
    EXPECT_EQ(Cast(Vector3(0, 0, 0), Vector3(-1, 0, 0), 1000), nullptr);
}

// Hulls from a file may hold points but no face of any area: nothing bounds the
// ray, so there is no surface to hit (not a hit at the ray's origin).
TEST_F(RayCastTest, HullWithoutFacesIsNeverHit) {
    struct Case {
        const char* name;
        std::vector<KPHY::ShapeTriangle> triangles;
    } cases[] = {{"no triangles", {}}, {"collinear triangle only", {{0, 1, 2}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mesh = new KPHY::ShapeMesh();
        // The points lie on one line, so the triangle {0, 1, 2} has no area and gives no usable
        // face plane.
        for (float x : {0.0f, 1.0f, 2.0f}) mesh->m_points.push_back(KMAT::Vector4(x, 0, 0, 0));
        mesh->m_triangles = c.triangles;
        mesh->Finalize();
        World().m_shapeLibrary.AddShape("faceless", mesh);
        // The body is put together by hand because the mesh comes from memory and not from a shape
        // file. The mesh goes into the library before it is attached.
        RigidBody* body = World().AllocateBody(RigidBody::KIND_LEVEL);
        ASSERT_NE(World().AttachShape(*body, mesh), nullptr);
        physicstest::Place(*body, Vector3(500, 0, 0));

        // The first ray passes 300 above the points. The second starts exactly on the middle
        // point, where a test that only looks for a separating face would find none and report a
        // hit at distance 0.
        EXPECT_EQ(Cast(Vector3(0, 0, 300), Vector3(1, 0, 0), 1000), nullptr);
        EXPECT_EQ(Cast(Vector3(501, 0, 0), Vector3(0, 0, -1), 1000), nullptr);
        // The next case needs a world without this body, as both use the same place.
        World().DestroyBody(body, true);
    }
}

TEST_F(RayCastTest, RotatedMeshTurnsItsFaceNormals) {
    // The ray runs along the diagonal through the cube's centre, 100 x sqrt(2) = 141.42 away.
    // After the 45 degree turn a face stands square to it, so 10 is taken off and 131.42 remains.
    // Without the turn the ray would meet an edge, and the normal would lie along an axis.
    Cube(Vector3(0, 300, 0), AxisAngle(Vector3(0, 0, 1), 45));
    const KPHY::RayHit* hit = Cast(Vector3(100, 400, 0), Vector3(-1, -1, 0), 1000);
    ASSERT_NE(hit, nullptr);
    ExpectVec(hit->m_normal, 0.70710678f, 0.70710678f, 0, 1e-4f);
    EXPECT_NEAR(hit->m_distance, std::sqrt(2.0f) * 100.0f - 10.0f, 1e-2f);
}

// Far targets are boxes: the box test keeps its precision at any distance.
TEST_F(RayCastTest, LengthIsClampedToTheWorldWidth) {
    const Vector3 half(10, 10, 10);
    BoxBody(World(), RigidBody::KIND_DYNAMIC, half, Vector3(60000, 0, 0));
    BoxBody(World(), RigidBody::KIND_DYNAMIC, half, Vector3(60000, 60000, 0));
    // The near face is at 59990, so the distance is 59990 + 65000 = 124990. That is below the
    // world width of 131072, and the hit survives the clamp of the requested 200000.
    const KPHY::RayHit* hit = Cast(Vector3(-65000, 0, 0), Vector3(1, 0, 0), 200000);
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->m_distance, 124990.0f, 0.01f);
    // 124990 x sqrt(2) = 176763 lies beyond 131072 ...
    EXPECT_EQ(Cast(Vector3(-65000, -65000, 0), Vector3(1, 1, 0), 200000), nullptr);
    // ... 89990 x sqrt(2) = 127265 does not.
    hit = Cast(Vector3(-30000, -30000, 0), Vector3(1, 1, 0), 200000);
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->m_distance, 89990.0f * std::sqrt(2.0f), 0.05f);
}

// The directions cover several quadrants and slopes, so the walk has to step the right way on both
// axes. Apart from the first case the centre itself serves as the direction, which makes the ray
// pass through the middle of the ball. The expected distance is the length of the centre less the
// radius: for (-50000, 64000, 0) about 81216 - 100.
TEST_F(RayCastTest, DiagonalWalkFindsBodiesFarAlongTheRay) {
    struct Case {
        Vector3 center;
        Vector3 direction;
    } cases[] = {
        {{1000, 1000, 0}, {1, 1, 0}},
        {{-3000, -900, 50}, {-3000, -900, 50}},
        {{40000, -25000, 0}, {40000, -25000, 0}},
        {{-200, 7000, -30}, {-200, 7000, -30}},
        {{-50000, 64000, 0}, {-50000, 64000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.center.x << "," << c.center.y);
        RigidBody* ball = SphereBody(World(), RigidBody::KIND_DYNAMIC, 100.0f, c.center);
        const KPHY::RayHit* hit = Cast(Vector3(0, 0, 0), c.direction, 131072);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->m_body, ball);
        // The sphere test squares distances in single precision: a few units at 80000.
        EXPECT_NEAR(hit->m_distance, c.center.Length() - 100.0f, 10.0f);
        // Each case must meet only its own ball, so this one is removed before the next is placed.
        World().DestroyBody(ball, true);
    }
}

TEST_F(RayCastTest, LayersSeeTheirKindsAndKindFourAsFiftyUnitShapes) {
    KPHY::PhysicsWorld& w = World();
    RigidBody* level = SphereBody(w, RigidBody::KIND_LEVEL, 10.0f, Vector3(0, 1000, 0));
    RigidBody* ship = SphereBody(w, RigidBody::KIND_DYNAMIC, 10.0f, Vector3(0, 2000, 0));
    RigidBody* trigger = w.CreateBody("no such shape");
    physicstest::Place(*trigger, Vector3(0, 3000, 0));
    RigidBody* pad = BoxBody(w, RigidBody::KIND_PROCEDURAL, Vector3(1, 1, 1), Vector3(0, 4000, 0));

    // Straight down from 100 above each body's centre: upward normals pass the slope filter.
    struct Case {
        RigidBody* body;
        float y;
        // Indexed by layer: 0 sees level and dynamic bodies, 1 and 3 only level ones, and 2 all of
        // them.
        bool seen[4];
        float distance;
    } cases[] = {
        {level, 1000, {true, true, true, true}, 90},
        {ship, 2000, {true, false, true, false}, 90},
        {trigger, 3000, {false, false, true, false}, 50},  // a unit sphere seen with radius 50
        {pad, 4000, {false, false, true, false}, 50},      // a unit box seen with half extent 50
    };
    for (const Case& c : cases) {
        for (int layer = 0; layer < 4; ++layer) {
            SCOPED_TRACE(testing::Message() << "y " << c.y << " layer " << layer);
            // The ray starts 100 above the centre and ends 50 below it, and the bodies are 1000
            // apart, so it can meet only the body of this case. A radius of 10 gives 100 - 10 =
            // 90, an extent of 50 gives 50.
            const KPHY::RayHit* hit = Cast(Vector3(0, c.y, 100), Vector3(0, 0, -1), 150, layer);
            if (!c.seen[layer]) {
                EXPECT_EQ(hit, nullptr);
                continue;
            }
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->m_body, c.body);
            EXPECT_NEAR(hit->m_distance, c.distance, 1e-3f);
            ExpectVec(hit->m_normal, 0, 0, 1);
        }
    }
}

TEST_F(RayCastTest, DisabledBodiesAreNeverHit) {
    RigidBody* ball = SphereBody(World(), RigidBody::KIND_DYNAMIC, 10.0f, Vector3(100, 0, 0));
    // The flag is enough to hide a body: it keeps its place and shape, and setting the flag again
    // brings it back at the next cast.
    ball->m_enabled = false;
    EXPECT_EQ(Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 500), nullptr);
    ball->m_enabled = true;
    EXPECT_NE(Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 500), nullptr);
}

TEST_F(RayCastTest, LayerOneSkipsSteepSurfaces) {
    KPHY::PhysicsWorld& w = World();
    // Slabs whose -x faces lean 70 and 50 degrees away from +Z.
    RigidBody* steep = BoxBody(w, RigidBody::KIND_LEVEL, Vector3(5, 50, 50), Vector3(50, 0, 50),
                               AxisAngle(Vector3(0, 1, 0), 20));
    const Vector3 origin(0, 0, 50), along(1, 0, 0);
    // Turning the slab 20 degrees about Y tips its -x normal up to (-cos 20, 0, sin 20), which is
    // 90 - 20 = 70 degrees from +Z. Layer 0 has no slope filter and returns it.
    const KPHY::RayHit* hit = Cast(origin, along, 500, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, steep);
    EXPECT_NEAR(hit->m_normal.AngleTo(Vector3(0, 0, 1)), 70.0f, 0.01f);
    EXPECT_EQ(Cast(origin, along, 500, 1), nullptr);

    // Turned by 40 degrees, this face is 50 degrees from +Z and passes the filter. It stands
    // behind the steep slab, so layer 1 must drop the nearer hit and go on, while layer 0 still
    // stops at the steep one.
    RigidBody* gentle = BoxBody(w, RigidBody::KIND_LEVEL, Vector3(5, 50, 50), Vector3(150, 0, 50),
                                AxisAngle(Vector3(0, 1, 0), 40));
    hit = Cast(origin, along, 500, 1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, gentle);
    EXPECT_EQ(Cast(origin, along, 500, 0)->m_body, steep);
}

// Both spheres fill the same space and give the distance 90. A later hit replaces the best one
// only if it is nearer, so the body created first is returned.
TEST_F(RayCastTest, EqualDistancesGoToTheFirstRecordedHit) {
    RigidBody* first = SphereBody(World(), RigidBody::KIND_LEVEL, 10.0f, Vector3(100, 0, 0));
    SphereBody(World(), RigidBody::KIND_LEVEL, 10.0f, Vector3(100, 0, 0));
    const KPHY::RayHit* hit = Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, first);
}

TEST_F(RayCastTest, OriginOutsideTheWorldIsClippedToIt) {
    // Distances count from the origin the caller gave and not from the point where the ray enters
    // the world. The near face is at -64010, so a start at -70000 gives 5990.
    RigidBody* ball = BoxBody(World(), RigidBody::KIND_DYNAMIC, Vector3(10, 10, 10), Vector3(-64000, 5, 0));
    const KPHY::RayHit* hit = Cast(Vector3(-70000, 5, 0), Vector3(1, 0, 0), 10000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, ball);
    EXPECT_NEAR(hit->m_distance, 5990.0f, 0.01f);

    // The same along y: from 70000 down to the top face at 5 + 10 = 15 is 69985.
    hit = Cast(Vector3(-64000, 70000, 0), Vector3(0, -1, 0), 80000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, ball);
    EXPECT_NEAR(hit->m_distance, 69985.0f, 0.01f);

    // A walk starting in an outermost slab still runs inwards.
    RigidBody* edge = BoxBody(World(), RigidBody::KIND_DYNAMIC, Vector3(10, 10, 10), Vector3(65000, 5, 0));
    // The near face is at 65010, so the distance is 65530 - 65010 = 520.
    hit = Cast(Vector3(65530, 5, 0), Vector3(-1, 0, 0), 1000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, edge);
    EXPECT_NEAR(hit->m_distance, 520.0f, 0.01f);

    // Rays that never enter the world, or carry no direction, find nothing.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Cast(Vector3(200000, 200000, 0), Vector3(1, 1, 0), 1000), nullptr);
    EXPECT_EQ(Cast(Vector3(-70000, 5, 0), Vector3(-1, 0, 0), 100000), nullptr);
    EXPECT_EQ(Cast(Vector3(inf, 5, 0), Vector3(1, 0, 0), 100), nullptr);
    // Built by hand, because the helper would normalize the direction. The default direction is
    // kept, and the box lies only 90 away along +x.
    KPHY::Ray still;
    still.m_origin = Vector3(-64100, 5, 0);
    still.m_length = 1000;
    EXPECT_EQ(World().m_rayCaster.Cast(still), nullptr);
    // Layers outside 0 to 3 find nothing. The same ray in layer 0 does hit, so the layer alone
    // causes these two misses.
    EXPECT_EQ(Cast(Vector3(-64100, 5, 0), Vector3(1, 0, 0), 1000, 4), nullptr);
    EXPECT_EQ(Cast(Vector3(-64100, 5, 0), Vector3(1, 0, 0), 1000, -1), nullptr);
    EXPECT_NE(Cast(Vector3(-64100, 5, 0), Vector3(1, 0, 0), 1000, 0), nullptr);
}

// Slab 0 takes coordinates down to one slab below the world box (truncation), so
// bodies there are in the grid and rays must walk that fringe too.
TEST_F(RayCastTest, BodiesJustBelowTheWorldBoxAreFound) {
    const Vector3 half(20, 20, 20);
    RigidBody* low = BoxBody(World(), RigidBody::KIND_LEVEL, half, Vector3(-59800, -65600, 0));
    RigidBody* far = BoxBody(World(), RigidBody::KIND_LEVEL, half, Vector3(-59500, -65600, 0));
    // From outside the grid: the part of the ray in the fringe is walked.
    const KPHY::RayHit* hit = Cast(Vector3(-60000, -65700, 0), Vector3(2, 1, 0), 1000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, low);
    EXPECT_NEAR(hit->m_distance, 180.0f * std::sqrt(1.25f), 0.01f);
    // From inside, leaving downwards: the walk runs on through the fringe.
    World().DestroyBody(low, true);
    // The ray passes y = -65536 after 180 in x and must go on. After 480 it is at y = -65596,
    // within the second box's side, and 480 x sqrt(1 + 0.2 x 0.2) is the distance.
    hit = Cast(Vector3(-60000, -65500, 0), Vector3(1, -0.2f, 0), 1000);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_body, far);
    EXPECT_NEAR(hit->m_distance, 480.0f * std::sqrt(1.04f), 0.01f);
}

TEST_F(RayCastTest, ManyHitsNeverPassTheHitList) {
    // The ray passes through all of these spheres, 50 more than the hit list has room for. Their
    // near sides lie at 90 + 0.01 i, so the first one made is also the nearest.
    for (int i = 0; i < KPHY::RayCaster::MAX_HITS + 50; ++i)
        ASSERT_NE(SphereBody(World(), RigidBody::KIND_LEVEL, 10.0f, Vector3(100 + 0.01f * float(i), 0, 0)), nullptr);
    const KPHY::RayHit* hit = Cast(Vector3(0, 0, 0), Vector3(1, 0, 0), 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->m_distance, 90.0f, 1e-3f);
    // The count is already back at 0 when the cast returns, so hits of one cast do not take room
    // from the next.
    EXPECT_EQ(World().m_rayCaster.m_hitCount, 0);
}

}  // namespace
