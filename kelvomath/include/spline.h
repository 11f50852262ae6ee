#pragma once

#include "kelvopointer.h"
#include "vector3.h"

#include <vector>

namespace KMAT
{
// Catmull-Rom curve through a list of control points (newest first), resampled into
// `samples` that can be walked by arc length. The members are open to the owner: after
// moving a control point through its pointer, set `dirty`.
class Spline
{
public:
    struct ControlPoint
    {
        Vector3 position;
    };

    Spline() = default;
    // Releases every control point, so other pointers to them read empty.
    ~Spline();
    Spline(const Spline&) = delete;
    Spline& operator=(const Spline&) = delete;
    Spline(Spline&&) = default;
    Spline& operator=(Spline&&) = default;

    // Inserts a new control point at the front and marks the samples dirty.
    void AddControlPoint(const Vector3& position);
    // Rebuilds `samples` from the first control point to the last; clears `dirty` only
    // when there are two or more control points.
    void Resample();
    // The point at arc length `distance` from the first sample (rebuilding when dirty).
    // Distance exactly 0 gives the newest control point; beyond the end, the last sample;
    // negative, the first. Without control points, the origin.
    Vector3 GetPointAtDistance(float distance);

    float spacing = 25.0f;
    std::vector<KUTL::KelvoPointer<ControlPoint>> controlPoints;
    bool dirty = true;
    std::vector<Vector3> samples;
};
}
