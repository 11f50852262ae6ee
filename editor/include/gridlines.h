#pragma once
// What the editor's grid draws each tick, as a list of debug lines: the three
// axes, the grid in the plane z = 0 round the camera, and the selection
// marker's drop line.

#include <vector>

#include "records/color.h"
#include "vector3.h"

namespace KEDT {

struct GridLine {
    KMAT::Vector3 m_from;
    KMAT::Vector3 m_to;
    KelvoGFX::Color m_colour;
};

// Half the side of the grid's square, in world units.
inline constexpr float kGridReach = 4000.0f;

// In drawing order: the axes at z = 0.3 (x red, y green, z blue upward); the
// grid lines of spacing gridSize at offsets below kGridReach either side of
// the camera's (x, y) snapped toward zero to the spacing, black, for each
// offset the two x lines then the two y lines; the two centre lines; and,
// with a selection, a red line from its first entity's position down to
// z = 0. A spacing of kGridReach or more gives only the centre lines; one that
// is not a positive number gives only centre lines through the origin.
std::vector<GridLine> GridLines(float cameraX, float cameraY, float gridSize, const KMAT::Vector3* selected);

}  // namespace KEDT
