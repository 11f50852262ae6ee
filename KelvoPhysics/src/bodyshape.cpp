/*
 * Combines a body's transform with its shape's local one to give the world transform, centre and
 * axis-aligned half extents from which the broad phase takes its bounds.
 */
#include "bodyshape.h"

#include <cmath>

#include "rigidbody.h"
#include "shapebase.h"

namespace KPHY {

namespace {

// Entry (row, column) of a x b, summed in the order of the matrix product.
float ProductEntry(const KMAT::Matrix4& a, const KMAT::Matrix4& b, int row, int column) {
    float sum = 0.0f;
    for (int n = 0; n < 4; ++n) sum += a.data[row * 4 + n] * b.data[n * 4 + column];
    return sum;
}

}  // namespace

// Computes only the top three rows; the fourth stays as the Matrix4 constructor leaves it.
KMAT::Matrix4 BodyShape::GetWorldTransform() const {
    const KMAT::Matrix4& body = m_body->m_transform;
    const KMAT::Matrix4& local = m_shape->m_localTransform;
    KMAT::Matrix4 m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) m(row, column) = ProductEntry(body, local, row, column);
    return m;
}

// Only a mesh has a centre apart from its local translation, so for the others column 3 of the
// product is enough.
KMAT::Vector3 BodyShape::GetWorldCenter() const {
    if (m_shape->m_type == ShapeBase::MESH) return GetWorldTransform().TransformPoint(m_shape->m_center);
    const KMAT::Matrix4& body = m_body->m_transform;
    const KMAT::Matrix4& local = m_shape->m_localTransform;
    return KMAT::Vector3(ProductEntry(body, local, 0, 3), ProductEntry(body, local, 1, 3),
                         ProductEntry(body, local, 2, 3));
}

// Absolute matrix entries bound the turned box: half extents (1, 2, 3) turned 90 degrees about z
// become (2, 1, 3). A sphere needs only its local scale.
KMAT::Vector3 BodyShape::GetWorldHalfExtents() const {
    const KMAT::Vector3& e = m_shape->m_extents;
    if (m_shape->m_type == ShapeBase::SPHERE) return e * m_shape->m_localTransform(0, 0);
    const KMAT::Matrix4 m = GetWorldTransform();
    float h[3];
    for (int i = 0; i < 3; ++i)
        h[i] = std::fabs(m(i, 0)) * e.x + std::fabs(m(i, 1)) * e.y + std::fabs(m(i, 2)) * e.z;
    return KMAT::Vector3(h[0], h[1], h[2]);
}

}  // namespace KPHY
