/*
 * Splits a triangle mesh into convex hulls with the HACD library. Points at equal positions are
 * joined and the triangles renumbered first, since triangles count as neighbours through the point
 * indices they share. Each resulting cluster is then copied into a ConvexHull with its own points.
 * An empty result can mean that no usable triangle was left or that HACD failed.
 */
#include "hacddecomposer.h"

#include <HACD/hacdHACD.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

namespace {

using Point = HACD::Vec3<HACD::Real>;
using Triangle = HACD::Vec3<long>;

bool IgnoreProgress(const char*, double, double, size_t) { return true; }

// Positions compare by their bits (with -0 taken as 0), so any value, NaN too,
// is a valid key.
using PositionKey = std::tuple<uint64_t, uint64_t, uint64_t>;

// The comparison also holds for -0, whose bits differ from those of 0. A NaN fails it and keeps
// its own bits; comparing NaN as a double would break the ordering of the map.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value == 0.0 ? 0.0 : value); }

// One point per distinct position; remap[i] is the joined index of point i.
std::vector<Point> JoinPoints(const std::vector<HullPoint>& points, std::vector<long>& remap) {
    std::vector<Point> joined;
    std::map<PositionKey, long> seen;
    remap.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const HullPoint& p = points[i];
        // joined.size() is the index the point gets if its position is new; otherwise the first
        // index stays. Positions A, B, A give remap 0, 1, 0 and two joined points.
        const auto [it, added] = seen.try_emplace(PositionKey(Bits(p.x), Bits(p.y), Bits(p.z)), long(joined.size()));
        if (added) joined.emplace_back(p.x, p.y, p.z);
        remap[i] = it->second;
    }
    return joined;
}

}  // namespace

std::vector<ConvexHull> HacdDecomposer::Decompose(const std::vector<HullPoint>& points,
                                                  const std::vector<HullTriangle>& triangles,
                                                  const HullParameters& parameters) {
    std::vector<long> remap;
    std::vector<Point> hacdPoints = JoinPoints(points, remap);
    std::vector<Triangle> hacdTriangles;
    hacdTriangles.reserve(triangles.size());
    for (const HullTriangle& t : triangles) {
        // The indices still refer to the list before joining, so they are checked against points.
        // A triangle with a bad index is dropped and the others are kept.
        if (!std::all_of(t.begin(), t.end(), [&](int32_t i) { return i >= 0 && size_t(i) < points.size(); })) continue;
        const long a = remap[size_t(t[0])], b = remap[size_t(t[1])], c = remap[size_t(t[2])];
        // A triangle whose corners meet has no area and no edges to share.
        if (a != b && b != c && a != c) hacdTriangles.emplace_back(a, b, c);
    }
    if (hacdTriangles.empty()) return {};

    HACD::HACD hacd;
    // HACD is given bare pointers, so both vectors must stay alive and unresized until Compute is
    // done.
    hacd.SetPoints(hacdPoints.data());
    hacd.SetNPoints(hacdPoints.size());
    hacd.SetTriangles(hacdTriangles.data());
    hacd.SetNTriangles(hacdTriangles.size());
    hacd.SetNClusters(parameters.m_minClusters);
    hacd.SetConcavity(parameters.m_concavity);
    hacd.SetCompacityWeight(parameters.m_compacityWeight);
    hacd.SetVolumeWeight(parameters.m_volumeWeight);
    hacd.SetNVerticesPerCH(parameters.m_verticesPerHull);
    hacd.SetAddExtraDistPoints(parameters.m_addExtraDistancePoints);
    hacd.SetAddFacesPoints(parameters.m_addFaceDistancePoints);
    hacd.SetConnectDist(parameters.m_connectDistance);
    hacd.SetCallBack(IgnoreProgress);
    if (!hacd.Compute()) return {};

    std::vector<ConvexHull> hulls;
    for (size_t c = 0; c < hacd.GetNClusters(); ++c) {
        const size_t pointCount = hacd.GetNPointsCH(c);
        const size_t triangleCount = hacd.GetNTrianglesCH(c);
        // The triangle indices are narrowed to int32_t below, so the point count has to fit. A
        // skipped cluster leaves no gap, and hull numbers can thus differ from cluster numbers.
        if (pointCount == 0 || pointCount > size_t(std::numeric_limits<int32_t>::max())) continue;
        // GetCH writes into these buffers without growing them, so they are sized beforehand.
        std::vector<Point> hullPoints(pointCount);
        std::vector<Triangle> hullTriangles(triangleCount);
        if (!hacd.GetCH(c, hullPoints.data(), hullTriangles.data())) continue;

        ConvexHull hull;
        hull.m_points.reserve(pointCount);
        for (const Point& p : hullPoints) hull.m_points.push_back({p.X(), p.Y(), p.Z()});
        hull.m_triangles.reserve(triangleCount);
        // These indices count within the hull's own points, not within the mesh.
        for (const Triangle& t : hullTriangles)
            hull.m_triangles.push_back({int32_t(t.X()), int32_t(t.Y()), int32_t(t.Z())});
        hulls.push_back(std::move(hull));
    }
    return hulls;
}
