/*
 * Finds the mesh point farthest along a direction by climbing from neighbour to neighbour, and
 * computes triangle normals. Finalize has to run once points and triangles are set, and again
 * after they change: it builds neighbour lists, bounds and extreme points, and BuildClimb then
 * packs the edges into blocks of four. GetSupportPoint starts at the best extreme point and
 * follows edges while they gain enough. The climb relies on a convex mesh, as on others it can
 * stop at a local peak.
 */
#include "shapemesh.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

namespace KPHY {

namespace {

constexpr int MAX_CLIMB_PASSES = 100;
constexpr float CLIMB_TOLERANCE = 0.001f;

// Any axis other than 0 and 1 reads z; w is not used.
float Coordinate(const KMAT::Vector4& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// True when some lane is greater than the threshold (false for NaN lanes).
template <class Lanes>
bool AnyAbove(const Lanes& lanes, float threshold) {
    // The comparison fills each passing lane with one bits, so a lane's sign bit is enough to tell
    // the result.
    const auto above = lanes > Lanes{threshold, threshold, threshold, threshold};
#ifdef __SSE__
    return _mm_movemask_ps(reinterpret_cast<__m128>(above)) != 0;
#else
    return (above[0] | above[1] | above[2] | above[3]) != 0;
#endif
}

}  // namespace

void ShapeMesh::Finalize() {
    m_neighbours.assign(m_points.size(), {});
    for (const ShapeTriangle& t : m_triangles) {
        // An edge shared by two triangles is entered twice; BuildClimb drops the repeats. The
        // indices must lie within m_points.
        m_neighbours[t[0]].push_back(t[1]);
        m_neighbours[t[0]].push_back(t[2]);
        m_neighbours[t[1]].push_back(t[0]);
        m_neighbours[t[1]].push_back(t[2]);
        m_neighbours[t[2]].push_back(t[0]);
        m_neighbours[t[2]].push_back(t[1]);
    }

    for (int& e : m_extremePoints) e = 0;
    if (m_points.empty()) {
        m_extents = KMAT::Vector3();
        m_center = KMAT::Vector3();
        // Still needed without points, so that m_climbStart is reset and no old blocks remain.
        BuildClimb();
        return;
    }
    for (int i = 1; i < int(m_points.size()); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            const float v = Coordinate(m_points[i], axis);
            // Slots come in pairs, lowest then highest for each axis, so the highest y is in slot
            // 3. On ties the earlier point stays.
            int& low = m_extremePoints[2 * axis];
            int& high = m_extremePoints[2 * axis + 1];
            if (v < Coordinate(m_points[low], axis)) low = i;
            if (v > Coordinate(m_points[high], axis)) high = i;
        }
    }
    float extents[3], center[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float low = Coordinate(m_points[m_extremePoints[2 * axis]], axis);
        const float high = Coordinate(m_points[m_extremePoints[2 * axis + 1]], axis);
        // Half the span and its middle: from -1 to 3 gives an extent of 2 and a center of 1.
        extents[axis] = std::fabs(high - low) * 0.5f;
        center[axis] = (high + low) * 0.5f;
    }
    m_extents = KMAT::Vector3(extents[0], extents[1], extents[2]);
    m_center = KMAT::Vector3(center[0], center[1], center[2]);
    BuildClimb();
}

// Stores the edges of all points in one array, where the blocks of point i run from
// m_climbStart[i] up to m_climbStart[i + 1]. A point with 6 neighbours takes two blocks, the
// second with two spare lanes.
void ShapeMesh::BuildClimb() {
    m_climbStart.assign(1, 0);
    m_climbBlocks.clear();
    std::vector<int> distinct;
    for (int i = 0; i < int(m_points.size()); ++i) {
        distinct.clear();
        for (int n : m_neighbours[i])
            if (std::find(distinct.begin(), distinct.end(), n) == distinct.end()) distinct.push_back(n);
        const KMAT::Vector3 p = m_points[i].XYZ();
        for (size_t first = 0; first < distinct.size(); first += 4) {
            ClimbBlock block = {};
            for (size_t lane = 0; lane < 4; ++lane) {
                // Spare lanes keep a zero edge back to the point itself. Their gain of 0 never
                // exceeds the tolerance, so they are not chosen.
                block.m_point[lane] = i;
                if (first + lane >= distinct.size()) continue;
                const int n = distinct[first + lane];
                const KMAT::Vector3 edge = m_points[n].XYZ() - p;
                block.m_x[lane] = edge.x;
                block.m_y[lane] = edge.y;
                block.m_z[lane] = edge.z;
                block.m_point[lane] = n;
            }
            m_climbBlocks.push_back(block);
        }
        m_climbStart.push_back(int(m_climbBlocks.size()));
    }
    for (int slot = 0; slot < EXTREME_COUNT && !m_points.empty(); ++slot)
        m_extremeOffsets[slot] = m_points[m_extremePoints[slot]].XYZ() - m_center;
}

// Returns a point of the mesh, with its w passed along, or a zero vector for an empty mesh. The
// direction need not be unit length, but the tolerance applies to the unscaled dot products, so a
// longer direction makes the climb finer.
KMAT::Vector3 ShapeMesh::GetSupportPoint(KMAT::Vector3& direction) const {
    if (m_points.empty()) return KMAT::Vector3();
    const float dx = direction.x, dy = direction.y, dz = direction.z;

    int current = m_extremePoints[0];
    float best = m_extremeOffsets[0].Dot(direction);
    for (int slot = 1; slot < EXTREME_COUNT; ++slot) {
        const float score = m_extremeOffsets[slot].Dot(direction);
        if (score > best) {
            best = score;
            current = m_extremePoints[slot];
        }
    }

    // The gains are the sums of d . (neighbour - point), four at a time; the
    // test then takes them in neighbour order.
    const ClimbBlock* blocks = m_climbBlocks.data();
    // The pass limit bounds the work; when it is reached, the point found so far is returned.
    for (int pass = 0; pass < MAX_CLIMB_PASSES; ++pass) {
        float gain = 0.0f;
        int next = -1;
        const ClimbBlock* end = blocks + m_climbStart[current + 1];
        for (const ClimbBlock* b = blocks + m_climbStart[current]; b != end; ++b) {
            const Lanes g = dx * b->m_x + dy * b->m_y + dz * b->m_z;
            // No lane passes the test at the gain so far: none passes in order either.
            const float threshold = gain + CLIMB_TOLERANCE;
            if (!AnyAbove(g, threshold)) continue;
            for (int lane = 0; lane < 4; ++lane) {
                // A later neighbour must beat the best so far by more than the tolerance, so order
                // matters. With gains 0.5, 0.5005 and 0.6 the first is taken, the second skipped
                // and the third taken.
                if (g[lane] > gain + CLIMB_TOLERANCE) {
                    gain = g[lane];
                    next = b->m_point[lane];
                }
            }
        }
        if (next < 0) break;
        current = next;
    }
    const KMAT::Vector4& p = m_points[current];
    return KMAT::Vector3(p.x, p.y, p.z, p.w);
}

// The normal follows the winding order: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). Double precision
// keeps the products of tiny edges from vanishing. A triangle without area gives a zero vector
// instead of a division by 0.
KMAT::Vector3 ShapeMesh::GetTriangleNormal(int triangle) const {
    const ShapeTriangle& t = m_triangles[triangle];
    const KMAT::Vector4& p0 = m_points[t[0]];
    const KMAT::Vector4& p1 = m_points[t[1]];
    const KMAT::Vector4& p2 = m_points[t[2]];
    const double ax = double(p1.x) - p0.x, ay = double(p1.y) - p0.y, az = double(p1.z) - p0.z;
    const double bx = double(p2.x) - p0.x, by = double(p2.y) - p0.y, bz = double(p2.z) - p0.z;
    const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0.0) return KMAT::Vector3();
    return KMAT::Vector3(float(nx / length), float(ny / length), float(nz / length));
}

}  // namespace KPHY
