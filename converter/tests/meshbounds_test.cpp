/*
 * Checks the box and the sphere that ComputeMeshBounds stores in a mesh, for several points, for
 * one point and for none. The expected values are small whole numbers that a float holds exactly,
 * so apart from the square root they are compared without tolerance.
 */
#include "meshbounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

KelvoGFX::MeshData WithPositions(const std::vector<KMAT::Vector3>& positions) {
    KelvoGFX::MeshData mesh("\\m");
    std::vector<KelvoGFX::ModelVertex> vertices(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) vertices[i].position = positions[i];
    mesh.AppendVertices(vertices.data(), static_cast<int>(vertices.size()));
    return mesh;
}

TEST(MeshBounds, BoxAndSphereOfThePositions) {
    // The 9 is a w value and must not leak into the bounds. In x the points span -1 to 3, which
    // gives centre 1 and half extent 2. The third point is sqrt(13) from the centre.
    KelvoGFX::MeshData mesh = WithPositions({{-1, 0, 2}, {3, 4, 2}, {1, -2, 6, 9}});
    ComputeMeshBounds(mesh);
    EXPECT_EQ(mesh.m_boundsCentre.x, 1.0f);
    EXPECT_EQ(mesh.m_boundsCentre.y, 1.0f);
    EXPECT_EQ(mesh.m_boundsCentre.z, 4.0f);
    EXPECT_EQ(mesh.m_boundsCentre.w, 0.0f);
    EXPECT_EQ(mesh.m_halfExtents.x, 2.0f);
    EXPECT_EQ(mesh.m_halfExtents.y, 3.0f);
    EXPECT_EQ(mesh.m_halfExtents.z, 2.0f);
    EXPECT_EQ(mesh.m_halfExtents.w, 0.0f);
    // Farthest from (1, 1, 4): (3, 4, 2) and (-1, 0, 2) at sqrt(17) and 3.
    EXPECT_FLOAT_EQ(mesh.m_boundingRadius, std::sqrt(17.0f));

    KelvoGFX::MeshData point = WithPositions({{5, 5, 5}});
    ComputeMeshBounds(point);
    EXPECT_EQ(point.m_boundsCentre.x, 5.0f);
    EXPECT_EQ(point.m_halfExtents.x, 0.0f);
    EXPECT_EQ(point.m_boundingRadius, 0.0f);
}

TEST(MeshBounds, NoVerticesGiveInfiniteBounds) {
    KelvoGFX::MeshData empty("\\group1");
    ComputeMeshBounds(empty);
    // Halving the sum of +inf and -inf would give NaN, which equals nothing, so these checks would
    // catch it.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(empty.m_boundsCentre.x, inf);
    EXPECT_EQ(empty.m_boundsCentre.y, inf);
    EXPECT_EQ(empty.m_boundsCentre.z, inf);
    EXPECT_EQ(empty.m_halfExtents.x, -inf);
    EXPECT_EQ(empty.m_halfExtents.z, -inf);
    EXPECT_EQ(empty.m_boundingRadius, 0.0f);
}

}  // namespace
