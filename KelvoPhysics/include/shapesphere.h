#pragma once

#include "shapebase.h"

namespace KPHY {

class ShapeSphere : public ShapeBase {
public:
    ShapeSphere() : ShapeBase(SPHERE) {}
    explicit ShapeSphere(float radius) : ShapeBase(SPHERE), m_radius(radius) {}

    // Extents (r, r, r); the centre is the local translation.
    void Finalize() override;
    // Normalizes the direction in place and returns it times the radius.
    KMAT::Vector3 GetSupportPoint(KMAT::Vector3& direction) const override;

    float m_radius = 0.0f;
};

}  // namespace KPHY
