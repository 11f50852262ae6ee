/*
 * Checks the geometry of the box, sphere and mesh shapes: the data Finalize derives (centre,
 * extents, extreme points, neighbour lists) and the answers built on it, support points and
 * triangle normals. For a mesh the order is fixed: points and triangles are filled in, Finalize
 * runs, then queries follow, and a change of the points calls for Finalize again. Small shapes
 * made by hand have known answers, while a random mesh is compared with ClimbOverNeighbourLists, a
 * plain reference climb over the same m_extremePoints and m_neighbours.
 */
#include <gtest/gtest.h>

#include <random>

#include "physicstest.h"
#include "shapebox.h"
#include "shapemesh.h"
#include "shapesphere.h"

namespace {

using KMAT::Vector3;
using KMAT::Vector4;
using physicstest::ExpectVec;

std::unique_ptr<KPHY::ShapeMesh> MeshFrom(const KPHY::ShapeFile::Hull& hull) {
    auto mesh = std::make_unique<KPHY::ShapeMesh>();
    mesh->m_points = hull.m_points;
    mesh->m_triangles = hull.m_triangles;
    mesh->Finalize();
    return mesh;
}

TEST(ShapeBox, SupportPointTakesNegativeSideForZeroAndNegative) {
    KPHY::ShapeBox box(Vector3(1, 2, 3));
    // Each axis is decided alone: a component above zero picks the positive side, zero or less the
    // negative one. No threshold applies, so 0.001 is enough to reach the positive corner.
    struct Case {
        Vector3 direction;
        Vector3 expected;
    } cases[] = {
        {{1, 0, 0}, {1, -2, -3}},
        {{-1, 1, 0.5f}, {-1, 2, 3}},
        {{0, 0, 0}, {-1, -2, -3}},
        {{0.001f, 0.001f, 0.001f}, {1, 2, 3}},
    };
    // The cases aren't const because GetSupportPoint may write to the direction it is given, as
    // the sphere does.
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
        ExpectVec(box.GetSupportPoint(c.direction), c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(ShapeSphere, SupportPointNormalizesTheDirectionInPlace) {
    KPHY::ShapeSphere sphere(2.0f);
    // (3, 0, 4) has length 5, so it becomes (0.6, 0, 0.8), and the radius 2 gives (1.2, 0, 1.6). A
    // caller that still needs the old length must keep a copy.
    Vector3 d(3, 0, 4);
    ExpectVec(sphere.GetSupportPoint(d), 1.2f, 0.0f, 1.6f);
    ExpectVec(d, 0.6f, 0.0f, 0.8f);
}

TEST(ShapeFinalize, BoxAndSphereCentreIsTheLocalTranslation) {
    KPHY::ShapeSphere sphere(2.0f);
    // The transform is set first because Finalize works out m_center from it.
    sphere.m_localTransform = KMAT::Matrix4::Translation(4, 5, 6);
    sphere.Finalize();
    ExpectVec(sphere.m_extents, 2, 2, 2);
    ExpectVec(sphere.m_center, 4, 5, 6);

    KPHY::ShapeBox box(Vector3(1, 2, 3));
    box.m_localTransform = KMAT::Matrix4::Translation(-1, 0, 7);
    box.Finalize();
    ExpectVec(box.m_extents, 1, 2, 3);
    ExpectVec(box.m_center, -1, 0, 7);
}

TEST(ShapeMesh, ExtremePointsKeepTheEarlierOfTies) {
    KPHY::ShapeMesh mesh;
    mesh.m_points = {Vector4(0, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(1, 2, 0, 0), Vector4(-1, 2, 3, 0),
                     Vector4(-1, -2, 3, 0)};
    mesh.Finalize();
    // The slots are -x, +x, -y, +y, -z, +z. Points 3 and 4 share x = -1 and points 1 and 2 share x
    // = 1, so the first two slots hold the lower indices, 3 and 1.
    const int expected[6] = {3, 1, 4, 2, 0, 3};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(mesh.m_extremePoints[slot], expected[slot]) << "slot " << slot;
    // Extents and centre come from the bounding box, not from an average of the points: z runs
    // from 0 to 3, so both are 1.5, while the average z is 1.2.
    ExpectVec(mesh.m_extents, 1.0f, 2.0f, 1.5f);
    ExpectVec(mesh.m_center, 0.0f, 0.0f, 1.5f);
}

TEST(ShapeMesh, SinglePointIsEveryExtremeWithZeroExtents) {
    KPHY::ShapeMesh mesh;
    mesh.m_points = {Vector4(3, -4, 5, 0)};
    mesh.Finalize();
    for (int e : mesh.m_extremePoints) EXPECT_EQ(e, 0);
    ExpectVec(mesh.m_extents, 0, 0, 0);
    ExpectVec(mesh.m_center, 3, -4, 5);
    // Without triangles there is no neighbour to climb to, so the starting point is the answer.
    Vector3 d(1, 1, 1);
    ExpectVec(mesh.GetSupportPoint(d), 3, -4, 5);
}

TEST(ShapeMesh, NeighboursListBothOtherCornersOfEveryTriangleWithDuplicates) {
    KPHY::ShapeMesh mesh;
    mesh.m_points = {Vector4(0, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0)};
    mesh.m_triangles = {{0, 1, 2}, {0, 2, 3}};
    mesh.Finalize();
    // The first triangle adds 1 and 2, the second 2 and 3; the shared corner stays in the list
    // twice.
    EXPECT_EQ(mesh.m_neighbours[0], (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(mesh.m_neighbours[1], (std::vector<int>{0, 2}));
    EXPECT_EQ(mesh.m_neighbours[2], (std::vector<int>{0, 1, 0, 3}));
    EXPECT_EQ(mesh.m_neighbours[3], (std::vector<int>{0, 2}));
}

TEST(ShapeMesh, SupportPointClimbsFromTheBestExtremePoint) {
    auto mesh = MeshFrom(physicstest::BoxHull("cube", Vector3(1, 1, 1)));
    // In the last case corner 4 at (-1, -1, 1) is the best extreme point with a score of 1.7, and
    // one step to corner 5 gains 0.4 and ends at (1, -1, 1).
    struct Case {
        Vector3 direction;
        Vector3 expected;
    } cases[] = {
        // Ties along +x: the climb only moves for a gain above 0.001, so the first
        // +x extreme point (1, -1, -1) stays.
        {{1, 0, 0}, {1, -1, -1}},
        // Starts at (1, -1, -1) and climbs over (1, 1, -1) to the corner.
        {{1, 1, 1}, {1, 1, 1}},
        {{-1, 1, -1}, {-1, 1, -1}},
        {{0.2f, -1, 0.9f}, {1, -1, 1}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
        ExpectVec(mesh->GetSupportPoint(c.direction), c.expected.x, c.expected.y, c.expected.z);
    }
}

// The climb as the neighbour lists define it: from the best extreme point, move
// to the neighbour of the largest gain above 0.001 until none has one.
Vector4 ClimbOverNeighbourLists(const KPHY::ShapeMesh& mesh, const Vector3& d) {
    int current = mesh.m_extremePoints[0];
    // Subtracting the centre shifts all scores alike, but leaving it out could round differently
    // and settle a near tie on another point.
    float best = (mesh.m_points[current].XYZ() - mesh.m_center).Dot(d);
    for (int candidate : mesh.m_extremePoints) {
        const float score = (mesh.m_points[candidate].XYZ() - mesh.m_center).Dot(d);
        // The strict comparison keeps the earlier slot on a tie.
        if (score > best) {
            best = score;
            current = candidate;
        }
    }
    for (int pass = 0; pass < 100; ++pass) {
        const Vector3 p = mesh.m_points[current].XYZ();
        float gain = 0.0f;
        int next = -1;
        for (int n : mesh.m_neighbours[current]) {
            const float g = d.Dot(mesh.m_points[n].XYZ() - p);
            // The margin is added to the best gain so far, so a later neighbour must beat an
            // earlier one by more than 0.001: after a gain of 0.5, one of 0.5005 is passed over.
            // The order of the list therefore decides near ties.
            if (g > gain + 0.001f) {
                gain = g;
                next = n;
            }
        }
        if (next < 0) break;
        current = next;
    }
    return mesh.m_points[current];
}

// Irregular meshes (repeated neighbours, points of many neighbours, exact ties):
// the support point is the very point of that climb, bit for bit, also after
// the points change and the mesh is finalized again.
TEST(ShapeMesh, SupportPointIsTheClimbOverTheNeighbourLists) {
    // The fixed seed repeats the same mesh and directions on each run with a given standard
    // library.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    std::uniform_int_distribution<int> small(-3, 3), sign(-1, 1);
    KPHY::ShapeMesh mesh;
    // Whole coordinates and directions make exact ties between neighbours common.
    for (int i = 0; i < 40; ++i)
        mesh.m_points.push_back(Vector4(float(small(rng)), float(small(rng)), float(small(rng)), float(i)));
    std::uniform_int_distribution<int> point(0, 39);
    // Corners are drawn independently, so a triangle may use one point twice.
    for (int t = 0; t < 120; ++t) mesh.m_triangles.push_back({point(rng), point(rng), point(rng)});
    for (int round = 0; round < 2; ++round) {
        mesh.Finalize();
        for (int i = 0; i < 2000; ++i) {
            Vector3 d(coordinate(rng), coordinate(rng), coordinate(rng));
            if (i % 2) d = Vector3(float(sign(rng)), float(sign(rng)), float(sign(rng)));
            const Vector4 expected = ClimbOverNeighbourLists(mesh, d);
            const Vector3 found = mesh.GetSupportPoint(d);
            // The fourth component holds the point's index, which tells apart even points with
            // equal coordinates.
            ASSERT_EQ(found.w, expected.w) << "round " << round << ", direction " << i;
        }
        // Mixing x into z changes the order of the points along z, so data kept from the first
        // round would no longer fit: x = 3, z = 2 becomes z = -0.25.
        for (Vector4& p : mesh.m_points) p.z = -p.z * 0.5f + 0.25f * p.x;
    }
}

TEST(ShapeMesh, SupportPointReturnsTheStoredFourthComponent) {
    KPHY::ShapeFile::Hull hull = physicstest::BoxHull("cube", Vector3(1, 1, 1));
    for (Vector4& p : hull.m_points) p.w = 7.5f;
    auto mesh = MeshFrom(hull);
    Vector3 d(1, 1, 1);
    EXPECT_EQ(mesh->GetSupportPoint(d).w, 7.5f);
}

TEST(ShapeMesh, TriangleNormalsPointOutOfACounterClockwiseHull) {
    auto mesh = MeshFrom(physicstest::BoxHull("cube", Vector3(2, 3, 4), Vector3(10, 0, 0)));
    // The normals follow the triangle order of BoxHull, two per face. Triangle {1, 3, 7} has edges
    // (0, 6, 0) and (0, 6, 8), whose cross product (48, 0, 0) points along +x.
    const Vector3 expected[] = {{1, 0, 0},  {1, 0, 0},  {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0},  {0, 1, 0},
                                {0, -1, 0}, {0, -1, 0}, {0, 0, 1},  {0, 0, 1},  {0, 0, -1}, {0, 0, -1}};
    for (int t = 0; t < 12; ++t) {
        SCOPED_TRACE(t);
        ExpectVec(mesh->GetTriangleNormal(t), expected[t].x, expected[t].y, expected[t].z, 1e-6f);
    }
    ExpectVec(mesh->m_center, 10, 0, 0);
    ExpectVec(mesh->m_extents, 2, 3, 4);
}

TEST(ShapeMesh, TriangleWithoutAreaHasZeroNormal) {
    KPHY::ShapeMesh mesh;
    // The points lie on one line, so the cross product has no length to divide by. The tolerance
    // of 0 asks for an exact zero, which a NaN would fail.
    mesh.m_points = {Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 0), Vector4(2, 2, 2, 0)};
    mesh.m_triangles = {{0, 1, 2}};
    mesh.Finalize();
    ExpectVec(mesh.GetTriangleNormal(0), 0, 0, 0, 0.0f);
}

}  // namespace
