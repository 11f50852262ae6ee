#include <gtest/gtest.h>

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
    struct Case {
        Vector3 direction;
        Vector3 expected;
    } cases[] = {
        {{1, 0, 0}, {1, -2, -3}},
        {{-1, 1, 0.5f}, {-1, 2, 3}},
        {{0, 0, 0}, {-1, -2, -3}},
        {{0.001f, 0.001f, 0.001f}, {1, 2, 3}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
        ExpectVec(box.GetSupportPoint(c.direction), c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(ShapeSphere, SupportPointNormalizesTheDirectionInPlace) {
    KPHY::ShapeSphere sphere(2.0f);
    Vector3 d(3, 0, 4);
    ExpectVec(sphere.GetSupportPoint(d), 1.2f, 0.0f, 1.6f);
    ExpectVec(d, 0.6f, 0.0f, 0.8f);
}

TEST(ShapeFinalize, BoxAndSphereCentreIsTheLocalTranslation) {
    KPHY::ShapeSphere sphere(2.0f);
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
    const int expected[6] = {3, 1, 4, 2, 0, 3};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(mesh.m_extremePoints[slot], expected[slot]) << "slot " << slot;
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
    Vector3 d(1, 1, 1);
    ExpectVec(mesh.GetSupportPoint(d), 3, -4, 5);
}

TEST(ShapeMesh, NeighboursListBothOtherCornersOfEveryTriangleWithDuplicates) {
    KPHY::ShapeMesh mesh;
    mesh.m_points = {Vector4(0, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0)};
    mesh.m_triangles = {{0, 1, 2}, {0, 2, 3}};
    mesh.Finalize();
    EXPECT_EQ(mesh.m_neighbours[0], (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(mesh.m_neighbours[1], (std::vector<int>{0, 2}));
    EXPECT_EQ(mesh.m_neighbours[2], (std::vector<int>{0, 1, 0, 3}));
    EXPECT_EQ(mesh.m_neighbours[3], (std::vector<int>{0, 2}));
}

TEST(ShapeMesh, SupportPointClimbsFromTheBestExtremePoint) {
    auto mesh = MeshFrom(physicstest::BoxHull("cube", Vector3(1, 1, 1)));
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

TEST(ShapeMesh, SupportPointReturnsTheStoredFourthComponent) {
    KPHY::ShapeFile::Hull hull = physicstest::BoxHull("cube", Vector3(1, 1, 1));
    for (Vector4& p : hull.m_points) p.w = 7.5f;
    auto mesh = MeshFrom(hull);
    Vector3 d(1, 1, 1);
    EXPECT_EQ(mesh->GetSupportPoint(d).w, 7.5f);
}

TEST(ShapeMesh, TriangleNormalsPointOutOfACounterClockwiseHull) {
    auto mesh = MeshFrom(physicstest::BoxHull("cube", Vector3(2, 3, 4), Vector3(10, 0, 0)));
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
    mesh.m_points = {Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 0), Vector4(2, 2, 2, 0)};
    mesh.m_triangles = {{0, 1, 2}};
    mesh.Finalize();
    ExpectVec(mesh.GetTriangleNormal(0), 0, 0, 0, 0.0f);
}

}  // namespace
