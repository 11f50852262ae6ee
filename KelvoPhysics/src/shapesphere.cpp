/*
 * Derives a sphere's extents and centre from its radius and local transform; finding a support
 * point normalises the caller's vector in place.
 */
#include "shapesphere.h"

namespace KPHY {

void ShapeSphere::Finalize() {
    m_extents = KMAT::Vector3(m_radius, m_radius, m_radius);
    m_center = KMAT::Vector3(m_localTransform(0, 3), m_localTransform(1, 3), m_localTransform(2, 3));
}

KMAT::Vector3 ShapeSphere::GetSupportPoint(KMAT::Vector3& direction) const {
    direction.Normalize();
    return direction * m_radius;
}

}  // namespace KPHY
