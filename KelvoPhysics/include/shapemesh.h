#pragma once
// A convex hull: points, triangles and the neighbour lists its support search climbs.

#include <vector>

#include "shapebase.h"
#include "shapefile.h"
#include "vector4.h"

namespace KPHY {

class ShapeMesh : public ShapeBase {
public:
    // Slots of m_extremePoints.
    enum Extreme : int { MIN_X = 0, MAX_X, MIN_Y, MAX_Y, MIN_Z, MAX_Z, EXTREME_COUNT };

    ShapeMesh() : ShapeBase(MESH) {}

    // Builds the neighbour lists and extreme points, then the bounding box of the
    // extreme points and the climb's own copy of the neighbours. Triangle indices
    // must lie inside the points (the shape file reader guarantees it).
    void Finalize() override;
    // Hill climb over the neighbour lists from the best extreme point; returns all
    // four stored components of the point found. Reads what the last Finalize
    // built: points, neighbours and centre are not to change after it.
    KMAT::Vector3 GetSupportPoint(KMAT::Vector3& direction) const override;

    // Unit (p1 - p0) x (p2 - p0) of a face, computed in double precision; zero for a
    // face without area.
    KMAT::Vector3 GetTriangleNormal(int triangle) const;

    std::vector<KMAT::Vector4> m_points;
    std::vector<ShapeTriangle> m_triangles;
    // Per point, for every triangle holding it, the other two points (duplicates kept).
    std::vector<std::vector<int>> m_neighbours;
    int m_extremePoints[EXTREME_COUNT] = {0, 0, 0, 0, 0, 0};

private:
    void BuildClimb();

    // Four floats computed lane by lane, each lane as the same float operations
    // on one value would be.
    typedef float Lanes __attribute__((vector_size(16)));
    // Four steps of the climb side by side: the edges to up to four neighbours
    // (neighbour minus point) and the neighbours. An unused lane holds a zero
    // edge, whose gain of 0 never passes the climb's test.
    struct ClimbBlock {
        Lanes m_x, m_y, m_z;
        int m_point[4];
    };

    // What GetSupportPoint reads, built by Finalize from the fields above: per
    // point, its distinct neighbours in the order of their first entry in
    // m_neighbours, in blocks of one array (a repeated entry could never win the
    // climb), and the extreme points minus the centre.
    std::vector<int> m_climbStart;  // point i's blocks are [m_climbStart[i], m_climbStart[i + 1])
    std::vector<ClimbBlock> m_climbBlocks;
    KMAT::Vector3 m_extremeOffsets[EXTREME_COUNT];
};

}  // namespace KPHY
