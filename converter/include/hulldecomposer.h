#pragma once
// Splits one mesh into convex hulls, one per cluster. Behind an interface so
// the shape writer can be driven without the real decomposition.

#include <vector>

#include "convexhull.h"
#include "hullparameters.h"

class HullDecomposer {
public:
    virtual ~HullDecomposer() = default;

    // The hulls of the mesh in cluster order; none when it cannot be decomposed.
    virtual std::vector<ConvexHull> Decompose(const std::vector<HullPoint>& points,
                                              const std::vector<HullTriangle>& triangles,
                                              const HullParameters& parameters) = 0;
};
