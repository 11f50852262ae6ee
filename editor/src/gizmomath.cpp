/*
 * Holds the arithmetic behind gizmo dragging: grid snapping, rotation speed and the choice of a
 * handle. The functions keep no state.
 */
#include "gizmomath.h"

namespace KEDT {

namespace {

float SnapCoordinate(float value, float gridSize) {
    const float scaled = value * (1.0f / gridSize);
    // The cast cuts towards zero, so half a step is added away from zero first: on a grid of 25,
    // 40 gives 1.6, then 2.1, 2 steps and 50, and -40 gives -50. The grid size must not be zero.
    const int steps = static_cast<int>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
    return static_cast<float>(steps) * gridSize;
}

}  // namespace

KMAT::Vector3 SnapToGrid(const KMAT::Vector3& q, float gridSize) {
    return KMAT::Vector3(SnapCoordinate(q.x, gridSize), SnapCoordinate(q.y, gridSize), SnapCoordinate(q.z, gridSize));
}

float RotationDragFactor(float distance, bool shiftHeld) {
    // Avoids dividing by zero. Otherwise a distance of 50 gives 0.5, or 0.02 with shift held.
    if (distance == 0.0f) return 0.07f;
    return (shiftHeld ? 1.0f : 25.0f) / distance;
}

KMAT::Quaternion RotateByDrag(const KMAT::Quaternion& q, const KMAT::Vector3& axisDelta, float factor) {
    KMAT::Quaternion turned = q;
    turned.AddScaledVector(axisDelta, factor);
    return turned;
}

int PickHandleAxis(const float distance[3], const bool shown[3]) {
    const float x = distance[0], y = distance[1], z = distance[2];
    if (x == y && y == z) return -1;
    int axis = -1;
    // An axis must be strictly nearest: distances 1, 1 and 5 pick none, and neither does a nearest
    // axis that is not shown.
    if (z < x && z < y) axis = 2;
    else if (x < y && x < z) axis = 0;
    else if (y < x && y < z) axis = 1;
    return axis >= 0 && shown[axis] ? axis : -1;
}

}  // namespace KEDT
