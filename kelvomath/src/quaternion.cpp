/*
 * Rotation quaternions with vector part (i, j, k) and real part r: built from axes, combined,
 * integrated, interpolated and turned into matrices. Products go through operator*=, where the
 * right-hand factor is the rotation applied first. ToMatrix and Rotate accept non-unit
 * quaternions, the first by normalizing a copy, the second by dividing by the squared length.
 */
#include "quaternion.h"

#include <cmath>

namespace KMAT
{
// Both vectors are modified: keepUp decides which one keeps its direction while the other is
// rebuilt perpendicular to it.
Quaternion& Quaternion::FromAxes(Vector3& up, Vector3& forward, bool keepUp)
{
    up.Normalize();
    forward.Normalize();
    Vector3 right = up.Cross(forward);
    right.Normalize();
    if (keepUp)
    {
        const Vector3 rebuilt = right.Cross(up);
        forward = Vector3(rebuilt.x, rebuilt.y, rebuilt.z, 0.0f);
    }
    else
    {
        const Vector3 rebuilt = forward.Cross(right);
        up = Vector3(rebuilt.x, rebuilt.y, rebuilt.z, 0.0f);
    }

    // Trace method on the matrix with columns A = right, B = up, C = forward.
    const Vector3& A = right;
    const Vector3& B = up;
    const Vector3& C = forward;
    const float trace = A.x + B.y + C.z;
    if (trace > 0.0f)
    {
        // Identity axes have trace 3, so s = 4, r = 1 and i, j, k are 0.
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        r = s / 4.0f;
        i = (B.z - C.y) / s;
        j = (C.x - A.z) / s;
        k = (A.y - B.x) / s;
    }
    else if (A.x > B.y && A.x > C.z)
    {
        const float s = 2.0f * std::sqrt(1.0f + A.x - B.y - C.z);
        i = s / 4.0f;
        r = (B.z - C.y) / s;
        j = (A.y + B.x) / s;
        k = (A.z + C.x) / s;
    }
    else if (B.y > C.z)
    {
        // The largest diagonal entry is used so the root stays well away from zero. A half turn
        // about y has diagonal (-1, 1, -1), giving s = 4 and j = 1.
        const float s = 2.0f * std::sqrt(1.0f + B.y - A.x - C.z);
        j = s / 4.0f;
        r = (C.x - A.z) / s;
        i = (A.y + B.x) / s;
        k = (B.z + C.y) / s;
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + C.z - A.x - B.y);
        k = s / 4.0f;
        r = (A.y - B.x) / s;
        i = (A.z + C.x) / s;
        j = (B.z + C.y) / s;
    }
    return *this;
}

void Quaternion::Normalize()
{
    const float s = LengthSquared();
    if (s == 0.0f)
    {
        r = 1.0f;
        return;
    }
    const float f = 1.0f / std::sqrt(s);
    i *= f;
    j *= f;
    k *= f;
    r *= f;
}

Quaternion& Quaternion::operator*=(const Quaternion& b)
{
    // The old components are still needed after r has been overwritten.
    const Quaternion a = *this;
    r = a.r * b.r - (a.i * b.i + a.j * b.j + a.k * b.k);
    i = a.r * b.i + a.i * b.r + a.j * b.k - a.k * b.j;
    j = a.r * b.j + a.j * b.r + a.k * b.i - a.i * b.k;
    k = a.r * b.k + a.k * b.r + a.i * b.j - a.j * b.i;
    return *this;
}

// Adds half the product of the pure quaternion v * scale and this one, a first-order integration
// step. The result is not renormalized here.
void Quaternion::AddScaledVector(const Vector3& v, float scale)
{
    Quaternion q(v.x * scale, v.y * scale, v.z * scale, 0.0f);
    q *= *this;
    i += 0.5f * q.i;
    j += 0.5f * q.j;
    k += 0.5f * q.k;
    r += 0.5f * q.r;
}

// The direction of v is the axis and its length the angle in radians: (0, PI, 0) multiplies by
// about (0, 1, 0, 0).
void Quaternion::RotateByVector(const Vector3& v)
{
    const float length = v.Length();
    const float h = length * 0.5f;
    const float s = std::sin(h) / length;
    *this *= Quaternion(v.x * s, v.y * s, v.z * s, std::cos(h));
}

Matrix4 Quaternion::ToMatrix() const
{
    Quaternion q = *this;
    q.Normalize();
    const float qi = q.i, qj = q.j, qk = q.k, qr = q.r;
    return Matrix4(1 - 2 * qj * qj - 2 * qk * qk, 2 * qi * qj - 2 * qr * qk, 2 * qi * qk + 2 * qr * qj, 0,
                   2 * qi * qj + 2 * qr * qk, 1 - 2 * qi * qi - 2 * qk * qk, 2 * qj * qk - 2 * qr * qi, 0,
                   2 * qi * qk - 2 * qr * qj, 2 * qj * qk + 2 * qr * qi, 1 - 2 * qi * qi - 2 * qj * qj, 0,
                   0, 0, 0, 1);
}

Vector3 Quaternion::Rotate(const Vector3& v) const
{
    const float s = LengthSquared();
    const Quaternion inverse(-i / s, -j / s, -k / s, r / s);
    Quaternion p = *this;
    p *= Quaternion(v.x, v.y, v.z, 0.0f);
    p *= inverse;
    return {p.i, p.j, p.k};
}

Quaternion Quaternion::Slerp(float t, const Quaternion& from, Quaternion& to)
{
    float d = from.Dot(to);
    if (d < 0.0f)
    {
        // q and -q are the same rotation; negating takes the shorter arc, and the caller's object
        // is changed.
        to = Quaternion(-to.i, -to.j, -to.k, -to.r);
        d = -d;
    }

    float wa;
    float wb;
    // Close to zero angle the sine below nearly vanishes, so linear weights replace the division.
    if (d > 0.9999f)
    {
        wa = 1.0f - t;
        wb = t;
    }
    else
    {
        const float theta = std::atan2(std::sqrt(1.0f - d * d), d);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return from * wa + to * wb;
}
}
