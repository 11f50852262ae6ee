#pragma once
// The editor's ground: the plane z = 0 through the origin, normal (0, 0, -1),
// in which the grid is drawn and points are picked when no body is hit.

#include "vector3.h"

namespace KEDT {

// Where the ray meets the ground. With d the normal's dot product with the
// direction: false when d is exactly 0; true with every coordinate the largest
// float when |d| is below 1e-6; otherwise true with the hit, which may lie
// behind the origin.
bool IntersectGroundPlane(const KMAT::Vector3& origin, const KMAT::Vector3& direction, KMAT::Vector3* point);

}  // namespace KEDT
