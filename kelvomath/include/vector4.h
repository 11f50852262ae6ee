/*
 * Four-float value type whose arithmetic treats w like the other three components, so adding two
 * values with w = 1 gives w = 2. Lengths are built on Dot and likewise include w. The static
 * asserts pin a packed 16-byte layout, and the closing declaration makes the type known to the
 * metadata system.
 */
#pragma once

#include "registermeta.h"
#include "vector3.h"

#include <cmath>
#include <type_traits>

namespace KMAT
{
// Four floats; a colour is one too (r, g, b, a).
struct Vector4
{
    float x;
    float y;
    float z;
    float w;

    // w starts at 1, so a default value is not a neutral element for addition: adding it raises w
    // by 1.
    constexpr Vector4() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }

    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }

    constexpr float Dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    constexpr float LengthSquared() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSquared()); }

    // x, y, z as a Vector3 (fourth float 0).
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    // Equal when every component differs by less than EPSILON.
    bool operator==(const Vector4& o) const
    {
        // The comparison is strict, so a NaN component makes a value unequal even to itself.
        // Closeness does not chain either: a can equal b and b equal c while a differs from c.
        return std::fabs(x - o.x) < EPSILON && std::fabs(y - o.y) < EPSILON && std::fabs(z - o.z) < EPSILON &&
               std::fabs(w - o.w) < EPSILON;
    }
    bool operator!=(const Vector4& o) const { return !(*this == o); }
};

inline constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }

static_assert(sizeof(Vector4) == 16);
static_assert(std::is_trivially_copyable_v<Vector4> && std::is_standard_layout_v<Vector4>);
}

// Metadata "Vector4", registered by the math library.
KUTL_DECLARE_META(KMAT::Vector4)
