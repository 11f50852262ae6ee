#pragma once

#include "registermeta.h"
#include "matrix4.h"
#include "vector3.h"

#include <cmath>
#include <type_traits>

namespace KMAT
{
// Rotation stored vector part first (i, j, k), scalar r last. Identity (0, 0, 0, 1).
struct Quaternion
{
    float i;
    float j;
    float k;
    float r;

    constexpr Quaternion() : i(0.0f), j(0.0f), k(0.0f), r(1.0f) {}
    constexpr Quaternion(float i_, float j_, float k_, float r_) : i(i_), j(j_), k(k_), r(r_) {}

    static constexpr Quaternion Identity() { return Quaternion(); }

    // Sets this to the rotation whose local Y axis is `up` and local Z axis `forward`.
    // Both arguments are normalized in place; keepUp rebuilds `forward` as right x up,
    // otherwise `up` is rebuilt as forward x right.
    Quaternion& FromAxes(Vector3& up, Vector3& forward, bool keepUp);

    // Scales to unit length; the zero quaternion becomes the identity.
    void Normalize();

    // Hamilton product: this = this (x) other.
    Quaternion& operator*=(const Quaternion& other);
    Quaternion operator*(const Quaternion& other) const
    {
        Quaternion q = *this;
        return q *= other;
    }

    constexpr Quaternion operator+(const Quaternion& o) const { return {i + o.i, j + o.j, k + o.k, r + o.r}; }
    constexpr Quaternion operator*(float s) const { return {i * s, j * s, k * s, r * s}; }
    constexpr float Dot(const Quaternion& o) const { return i * o.i + j * o.j + k * o.k + r * o.r; }
    constexpr float LengthSquared() const { return Dot(*this); }

    // Angular-velocity step: this += 0.5 (v scale, 0) (x) this, not normalized.
    void AddScaledVector(const Vector3& v, float scale);
    // this = this (x) rotation by |v| radians about v; v must not be zero.
    void RotateByVector(const Vector3& v);

    // Rotation matrix of a normalized copy.
    Matrix4 ToMatrix() const;
    // v rotated by this (q v q^-1 with q^-1 = conjugate / |q|^2, so any non-zero length
    // rotates correctly); only x, y, z of the result are set, its fourth float is 0.
    Vector3 Rotate(const Vector3& v) const;

    // Great-arc interpolation from `from` (t = 0) to `to` (t = 1). Negates `to` in place
    // when the two lie on opposite hemispheres; linear above a dot product of 0.9999.
    static Quaternion Slerp(float t, const Quaternion& from, Quaternion& to);

    // Equal when all four components differ by less than EPSILON.
    bool operator==(const Quaternion& o) const
    {
        return std::fabs(i - o.i) < EPSILON && std::fabs(j - o.j) < EPSILON && std::fabs(k - o.k) < EPSILON &&
               std::fabs(r - o.r) < EPSILON;
    }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

static_assert(sizeof(Quaternion) == 16);
static_assert(std::is_trivially_copyable_v<Quaternion> && std::is_standard_layout_v<Quaternion>);
}

// Metadata "Quaternion", registered by the math library.
KUTL_DECLARE_META(KMAT::Quaternion)
