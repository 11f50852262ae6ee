/*
 * Turns control points into a polyline of Catmull-Rom samples and finds positions by walking along
 * it. Adding a point just marks the samples stale; the next query at a nonzero distance rebuilds
 * them.
 */
#include "spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KMAT
{
Spline::~Spline()
{
    for (KUTL::KelvoPointer<ControlPoint>& point : controlPoints)
        point.GetReferenceCount()->Release();
}

void Spline::AddControlPoint(const Vector3& position)
{
    // Inserting at the front makes the newest point the start of the curve: adding A, B, C gives
    // the path C, B, A.
    controlPoints.insert(controlPoints.begin(), KUTL::KelvoPointer<ControlPoint>(new ControlPoint{position}));
    dirty = true;
}

namespace
{
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The weights sum to 1 and yield p1 at t = 0 and p2 at t = 1; at t = 0.5 they are -0.0625,
    // 0.5625, 0.5625, -0.0625.
    const float w0 = -0.5f * t3 + t2 - 0.5f * t;
    const float w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float w2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    const float w3 = 0.5f * t3 - 0.5f * t2;
    return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}

// Whole number of spacings in `length`; 0 where that is not a representable count.
int SpacingCount(float length, float spacing)
{
    const float count = length / spacing;
    // The negated test also catches NaN, as from 0 / 0, before the cast.
    if (!(count >= 0.0f) || count >= static_cast<float>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(count);
}
}

void Spline::Resample()
{
    samples.clear();
    const size_t n = controlPoints.size();
    if (n == 0)
        return;
    if (n == 1)
    {
        samples.push_back(controlPoints[0]->position);
        return;
    }

    const auto P = [this](size_t k) -> const Vector3& { return controlPoints[k]->position; };
    Vector3 p0 = P(0);
    Vector3 p1 = P(0);
    Vector3 p2 = P(1);
    for (size_t k = 0; k + 1 < n; ++k)
    {
        samples.push_back(p1);
        // The last segment repeats its end point, as the first repeats its start.
        const Vector3 p3 = k + 2 < n ? P(k + 2) : p2;
        // Length 10 with spacing 3 gives m = 3, so samples fall at t = 1/3 and 2/3.
        const int m = SpacingCount((p2 - p1).Length(), spacing);
        if (m > 1)
            for (int j = 1; j < m; ++j)
                samples.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(j) / static_cast<float>(m)));
        p0 = p1;
        p1 = p2;
        p2 = p3;
    }
    samples.push_back(P(n - 1));
    dirty = false;
}

Vector3 Spline::GetPointAtDistance(float distance)
{
    if (distance == 0.0f)
        return controlPoints.empty() ? Vector3::Zero : controlPoints[0]->position;
    if (dirty)
        Resample();
    if (samples.empty())
        return Vector3::Zero;

    float walked = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i)
    {
        const Vector3 segment = samples[i] - samples[i - 1];
        const float length = segment.Length();
        // Skipping zero-length segments avoids a division by zero at duplicate samples.
        if (length > 0.0f && walked + length > distance)
        {
            // With samples 4 apart, distance 6 gives f = 0.5 in the second segment; a negative
            // distance clamps to the start.
            const float f = std::clamp((distance - walked) / length, 0.0f, 1.0f);
            return samples[i - 1] + segment * f;
        }
        walked += length;
    }
    return samples.back();
}
}
