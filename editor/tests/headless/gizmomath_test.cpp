/*
 * Checks the gizmo's arithmetic as plain functions, with no engine, camera or input. Snapping a
 * position, turning a quaternion by a drag and choosing the handle under the pointer are each fed
 * fixed numbers and share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gizmomath.h"

namespace {

using KMAT::Vector3;

TEST(GizmoMath, SnappingRoundsEveryCoordinateToTheGridHalvesAwayFromZero) {
    struct Case {
        Vector3 q;
        float grid;
        Vector3 snapped;
    } cases[] = {
        {Vector3(33, 3, 3), 25, Vector3(25, 0, 0)},  // (3, 3, 3) dragged +30 along X
        {Vector3(12.5f, -12.5f, 37.5f), 25, Vector3(25, -25, 50)},
        {Vector3(-12.4f, 12.4f, -37.6f), 25, Vector3(-0.0f, 0, -50)},
        {Vector3(0.78f, 0.79f, -2.4f), 1.5625f, Vector3(0, 1.5625f, -3.125f)},
    };
    for (const Case& c : cases) {
        const Vector3 s = KEDT::SnapToGrid(c.q, c.grid);
        EXPECT_FLOAT_EQ(s.x, c.snapped.x);
        EXPECT_FLOAT_EQ(s.y, c.snapped.y);
        EXPECT_FLOAT_EQ(s.z, c.snapped.z);
    }
}

// The angle of a turned quaternion about X, after normalizing it.
float AngleAboutX(const KMAT::Quaternion& q) {
    const float length = std::sqrt(q.i * q.i + q.j * q.j + q.k * q.k + q.r * q.r);
    return 2.0f * std::atan2(q.i / length, q.r / length);
}

TEST(GizmoMath, ADragOfOneUnitAHundredUnitsAwayTurnsAboutAQuarterRadian) {
    const KMAT::Quaternion start;
    const Vector3 alongX(1, 0, 0);
    const KMAT::Quaternion turned = KEDT::RotateByDrag(start, alongX, KEDT::RotationDragFactor(100.0f, false));
    EXPECT_NEAR(AngleAboutX(turned), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(turned.j, 0.0f);
    EXPECT_FLOAT_EQ(turned.k, 0.0f);
    // Not renormalized: the step adds to the quaternion.
    EXPECT_FLOAT_EQ(turned.r, 1.0f);
    // Half the drag times the factor: 1 * 0.25 / 2 = 0.125.
    EXPECT_FLOAT_EQ(turned.i, 0.125f);

    const KMAT::Quaternion fine = KEDT::RotateByDrag(start, alongX, KEDT::RotationDragFactor(100.0f, true));
    EXPECT_NEAR(AngleAboutX(fine), 0.01f, 0.0005f);
    // At distance zero Shift makes no difference, and the factor stays above zero, so a drag still
    // turns.
    EXPECT_FLOAT_EQ(KEDT::RotationDragFactor(0.0f, false), 0.07f);
    EXPECT_FLOAT_EQ(KEDT::RotationDragFactor(0.0f, true), 0.07f);
}

TEST(GizmoMath, TheNearestShownHandleIsPickedAndTiesPickNone) {
    const bool all[3] = {true, true, true};
    struct Case {
        float x, y, z;
        int picked;
    } cases[] = {
        {0.05f, 1, 1, 0}, {1, 0.05f, 1, 1}, {1, 1, 0.05f, 2}, {1, 1, 1, -1},
        {0.1f, 0.1f, 0.1f, -1},  // all equal inside the boxes
        {0.1f, 0.1f, 1, -1},     // a tie for the smallest
        {0.2f, 0.1f, 0.1f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        const float distance[3] = {c.x, c.y, c.z};
        EXPECT_EQ(KEDT::PickHandleAxis(distance, all), c.picked);
    }
    // The nearest handle hidden (dragging another): nothing, not the next one.
    const float distance[3] = {0.05f, 0.1f, 1};
    // The nearest is chosen first and then tested for being shown. Y at 0.1 would win if hidden
    // handles were dropped beforehand, and the pick would jump to another axis.
    const bool xHidden[3] = {false, true, true};
    EXPECT_EQ(KEDT::PickHandleAxis(distance, xHidden), -1);
}

}  // namespace
