#pragma once

#include "shapebase.h"

namespace KPHY {

class ShapeBox : public ShapeBase {
public:
    ShapeBox() : ShapeBase(BOX) {}
    explicit ShapeBox(const KMAT::Vector3& halfExtents) : ShapeBase(BOX), m_halfExtents(halfExtents) {}

    // Extents are the half extents; the centre is the local translation.
    void Finalize() override;
    // Per axis +h when the direction's coordinate is above 0, else -h.
    KMAT::Vector3 GetSupportPoint(KMAT::Vector3& direction) const override;

    KMAT::Vector3 m_halfExtents;
};

}  // namespace KPHY
