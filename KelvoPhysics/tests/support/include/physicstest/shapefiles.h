#pragma once
// Shape-file fixtures for tests of the physics library and of its users:
// box-shaped hulls and the bytes of a shape file holding them.

#include <string>
#include <vector>

#include "shapefile.h"
#include "vector3.h"
#include "vector4.h"

namespace physicstest {

// The closed box center +- half as a hull: corners indexed x + 2y + 4z (bit set
// = positive side), faces counter-clockwise seen from outside.
inline KPHY::ShapeFile::Hull BoxHull(const std::string& name, KMAT::Vector3 half,
                                     KMAT::Vector3 center = KMAT::Vector3()) {
    KPHY::ShapeFile::Hull hull;
    hull.m_name = name;
    for (int i = 0; i < 8; ++i) {
        hull.m_points.push_back(KMAT::Vector4(center.x + (i & 1 ? half.x : -half.x),
                                              center.y + (i & 2 ? half.y : -half.y),
                                              center.z + (i & 4 ? half.z : -half.z), 0.0f));
    }
    hull.m_triangles = {{1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2}, {2, 6, 7}, {2, 7, 3},
                        {0, 1, 5}, {0, 5, 4}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}};
    return hull;
}

inline std::string ShapeBytes(const std::vector<KPHY::ShapeFile::Hull>& hulls) {
    KPHY::ShapeFile file;
    file.m_hulls = hulls;
    const std::vector<uint8_t> bytes = file.Serialize();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace physicstest
