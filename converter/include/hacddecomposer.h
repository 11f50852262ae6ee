#pragma once
// The decomposer over HACD (hierarchical approximate convex decomposition).

#include "hulldecomposer.h"

class HacdDecomposer : public HullDecomposer {
public:
    // Points at the same position are joined first, so that HACD sees which
    // triangles share edges (model meshes keep three vertices of their own per
    // triangle). The scale and the neighbour distance points keep HACD's
    // defaults; its progress messages are not shown.
    std::vector<ConvexHull> Decompose(const std::vector<HullPoint>& points, const std::vector<HullTriangle>& triangles,
                                      const HullParameters& parameters) override;
};
