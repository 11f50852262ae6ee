/*
 * Sets a box's extents and center, and finds its corner farthest along a direction, where a
 * component of 0 picks the negative side.
 */
#include "shapebox.h"

namespace KPHY {

void ShapeBox::Finalize() {
    m_extents = m_halfExtents;
    m_center = KMAT::Vector3(m_localTransform(0, 3), m_localTransform(1, 3), m_localTransform(2, 3));
}

KMAT::Vector3 ShapeBox::GetSupportPoint(KMAT::Vector3& direction) const {
    return KMAT::Vector3(direction.x > 0.0f ? m_halfExtents.x : -m_halfExtents.x,
                         direction.y > 0.0f ? m_halfExtents.y : -m_halfExtents.y,
                         direction.z > 0.0f ? m_halfExtents.z : -m_halfExtents.z);
}

}  // namespace KPHY
