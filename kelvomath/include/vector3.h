#pragma once

#include "registermeta.h"
#include "mathconstants.h"

#include <cmath>
#include <type_traits>

namespace KMAT
{
// Three floats kept in a 16-byte block. The fourth float `w` is carried along by
// copies; no operation reads it, and the ones that write it say so.
struct Vector3
{
    float x;
    float y;
    float z;
    float w;

    constexpr Vector3() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector3(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}

    static const Vector3 Zero;
    static const Vector3 Right;
    static const Vector3 Up;
    static const Vector3 Forward;
    static const Vector3 Left;
    static const Vector3 Down;
    static const Vector3 Back;

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    constexpr float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
    constexpr Vector3 Cross(const Vector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Scales the vector down to length `max` when it is longer.
    void ClampLength(float max)
    {
        const float lengthSquared = LengthSquared();
        if (lengthSquared > max * max)
        {
            const float scale = max / std::sqrt(lengthSquared);
            x *= scale;
            y *= scale;
            z *= scale;
        }
    }
    // Divides by the length in place and returns the length; a zero vector is not guarded.
    float Normalize()
    {
        const float length = Length();
        x /= length;
        y /= length;
        z /= length;
        return length;
    }
    // Angle to `other` in degrees.
    float AngleTo(const Vector3& other) const;
    // This direction turned toward `target` by the fraction t of the angle between them;
    // a target beyond 90 degrees is handled as 90 degrees away.
    Vector3 RotateTowards(const Vector3& target, float t) const;
    // This vector rotated by `angle` radians about `axis` (the axis need not be unit).
    Vector3 RotateAboutAxis(const Vector3& axis, float angle) const;

    // True when some component differs by EPSILON or more.
    bool operator!=(const Vector3& o) const
    {
        return std::fabs(x - o.x) >= EPSILON || std::fabs(y - o.y) >= EPSILON || std::fabs(z - o.z) >= EPSILON;
    }
    bool operator==(const Vector3& o) const { return !(*this != o); }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline constexpr Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Right{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Up{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Forward{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::Left{-1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Down{0.0f, -1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Back{0.0f, 0.0f, -1.0f, 0.0f};

static_assert(sizeof(Vector3) == 16 && alignof(Vector3) == 4);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_standard_layout_v<Vector3>);
}

// Metadata "Vector3", registered by the math library.
KUTL_DECLARE_META(KMAT::Vector3)
