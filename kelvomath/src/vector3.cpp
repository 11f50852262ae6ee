/*
 * Measures the angle between vectors and rotates them. Units differ: AngleTo returns degrees,
 * RotateAboutAxis takes radians, and RotateTowards takes a fraction of the way, clamped to 0..1.
 */
#include "vector3.h"

#include <algorithm>
#include <cmath>

namespace KMAT
{
float Vector3::AngleTo(const Vector3& other) const
{
    const Vector3 c = Cross(other);
    const float d = Dot(other);
    // A tiny cross product means parallel vectors, where the sign of d alone tells 0 from 180
    // degrees.
    if (c.LengthSquared() < EPSILON)
    {
        if (d > 0.0f)
            return 0.0f;
        if (d < 0.0f)
            return 180.0f;
    }
    // Rounding can carry the cosine of nearly parallel vectors just past 1.
    const float cosine = std::clamp(d / (Length() * other.Length()), -1.0f, 1.0f);
    return std::fabs(std::acos(cosine)) * 180.0f / PI;
}

Vector3 Vector3::RotateTowards(const Vector3& target, float t) const
{
    const Vector3 a = *this / Length();
    const Vector3 b = target / target.Length();
    t = std::clamp(t, 0.0f, 1.0f);
    if ((b - a).Length() < EPSILON || t < EPSILON)
        return *this;

    const float c = std::clamp(a.Dot(b), 0.0f, 1.0f);
    const float theta = std::acos(c);
    // Removing the part along a leaves the perpendicular direction to turn into. From (1, 0, 0)
    // towards (0, 1, 0), t = 0.5 gives about (0.707, 0.707, 0).
    Vector3 p = b - a * c;
    p = p / p.Length();

    const Vector3 turned = p * std::sin(t * theta) + a * std::cos(t * theta);
    Vector3 result;
    result.x = turned.x;
    result.y = turned.y;
    result.z = turned.z;
    return result;
}

Vector3 Vector3::RotateAboutAxis(const Vector3& axis, float angle) const
{
    if (std::fabs(angle) < EPSILON)
        return *this;

    const Vector3 n = axis / axis.Length();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float u = 1.0f - c;
    const float ax = n.x, ay = n.y, az = n.z;

    // Transpose of the usual right-handed axis-angle matrix, as callers rely on.
    Vector3 result;
    // A quarter turn about z gives x' = y and y' = -x, so (1, 0, 0) becomes (0, -1, 0).
    result.x = (c + ax * ax * u) * x + (ax * ay * u + az * s) * y + (ax * az * u - ay * s) * z;
    result.y = (ax * ay * u - az * s) * x + (c + ay * ay * u) * y + (ay * az * u + ax * s) * z;
    result.z = (ax * az * u + ay * s) * x + (ay * az * u - ax * s) * y + (c + az * az * u) * z;
    return result;
}
}
