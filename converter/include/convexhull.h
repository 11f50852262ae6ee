#pragma once
// One convex hull as a decomposer delivers it: points in the mesh's own
// coordinates and triangles of three indices into those points.

#include <array>
#include <cstdint>
#include <vector>

struct HullPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

using HullTriangle = std::array<int32_t, 3>;

struct ConvexHull {
    std::vector<HullPoint> m_points;
    std::vector<HullTriangle> m_triangles;
};
