#pragma once
// The gizmo's arithmetic on plain values: snapping moved entities to the
// grid, the turn a rotate drag gives, and which handle the mouse picks.

#include "quaternion.h"
#include "vector3.h"

namespace KEDT {

// Each coordinate to the nearest whole multiple of gridSize, halves away from
// zero (q / gridSize + 0.5, or - 0.5 when negative, truncated toward zero).
KMAT::Vector3 SnapToGrid(const KMAT::Vector3& q, float gridSize);

// Radians turned per unit dragged with the camera distance away from the
// pivot: 25 / distance, 1 / distance with Shift held, 0.07 at distance 0.
float RotationDragFactor(float distance, bool shiftHeld);

// The rotation after one tick's drag: with w = (axisDelta * factor, 0) as a
// quaternion of zero real part, q + 1/2 (w * q), not renormalized.
KMAT::Quaternion RotateByDrag(const KMAT::Quaternion& q, const KMAT::Vector3& axisDelta, float factor);

// The handle picked from each axis's distance to its hit (1 for a miss) and
// whether its node is shown: 0 X, 1 Y, 2 Z, or -1 when all three are equal,
// when two tie for the smallest, or when the smallest one's node is hidden.
int PickHandleAxis(const float distance[3], const bool shown[3]);

}  // namespace KEDT
