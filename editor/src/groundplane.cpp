/*
 * Finds where a line meets the plane z = 0.
 */
#include "groundplane.h"

#include <cmath>
#include <limits>

namespace KEDT {

bool IntersectGroundPlane(const KMAT::Vector3& origin, const KMAT::Vector3& direction, KMAT::Vector3* point) {
    const KMAT::Vector3 normal(0.0f, 0.0f, -1.0f);
    const float d = normal.Dot(direction);
    if (d == 0.0f) return false;
    // A nearly parallel line still counts as a hit, at the largest float in each coordinate.
    if (std::fabs(d) < 1e-6f) {
        const float far = std::numeric_limits<float>::max();
        *point = KMAT::Vector3(far, far, far);
        return true;
    }
    // From height 10 with a direction z of -2, t is 10 / 2 = 5. A negative t is accepted too, so
    // the point may lie behind the origin.
    const float t = -normal.Dot(origin) / d;
    *point = origin + direction * t;
    return true;
}

}  // namespace KEDT
