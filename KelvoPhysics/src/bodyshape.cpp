#include "bodyshape.h"

#include <cmath>

#include "rigidbody.h"
#include "shapebase.h"

namespace KPHY {

namespace {

KMAT::Matrix4 WorldTransform(const BodyShape& shape) { return shape.m_body->m_transform * shape.m_shape->m_localTransform; }

}  // namespace

KMAT::Vector3 BodyShape::GetWorldCenter() const {
    const KMAT::Matrix4 m = WorldTransform(*this);
    if (m_shape->m_type == ShapeBase::MESH) return m.TransformPoint(m_shape->m_center);
    return KMAT::Vector3(m(0, 3), m(1, 3), m(2, 3));
}

KMAT::Vector3 BodyShape::GetWorldHalfExtents() const {
    const KMAT::Vector3& e = m_shape->m_extents;
    if (m_shape->m_type == ShapeBase::SPHERE) return e * m_shape->m_localTransform(0, 0);
    const KMAT::Matrix4 m = WorldTransform(*this);
    float h[3];
    for (int i = 0; i < 3; ++i)
        h[i] = std::fabs(m(i, 0)) * e.x + std::fabs(m(i, 1)) * e.y + std::fabs(m(i, 2)) * e.z;
    return KMAT::Vector3(h[0], h[1], h[2]);
}

}  // namespace KPHY
