/*
 * Lists the coloured lines of the editor's ground grid: three axes, black lines around the camera
 * and a drop line under the selected point. The black lines lie on multiples of the spacing, so
 * the grid seems to stand still while the camera moves.
 */
#include "gridlines.h"

#include <cmath>

namespace KEDT {

std::vector<GridLine> GridLines(float cameraX, float cameraY, float gridSize, const KMAT::Vector3* selected) {
    const KelvoGFX::Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), black(0, 0, 0, 1);
    // The red and green axes lie at height 0.3, clear of the black lines at height 0.
    std::vector<GridLine> lines = {
        {KMAT::Vector3(-100000.0f, 0.0f, 0.3f), KMAT::Vector3(100000.0f, 0.0f, 0.3f), red},
        {KMAT::Vector3(0.0f, -100000.0f, 0.3f), KMAT::Vector3(0.0f, 100000.0f, 0.3f), green},
        {KMAT::Vector3(0.0f, 0.0f, 0.3f), KMAT::Vector3(0.0f, 0.0f, 100000.0f), blue},
    };
    const float s = gridSize;
    const bool spaced = std::isfinite(s) && s > 0.0f;
    // Truncation finds the grid line next to the camera on the side of zero: a camera at 130 with
    // spacing 50 gives 100. An unusable spacing gives 0 and leaves just the central pair of black
    // lines.
    const float bx = spaced ? s * std::trunc(cameraX / s) : 0.0f;
    const float by = spaced ? s * std::trunc(cameraY / s) : 0.0f;
    auto xLine = [&](float x) {
        lines.push_back({KMAT::Vector3(x, cameraY - kGridReach, 0.0f), KMAT::Vector3(x, cameraY + kGridReach, 0.0f), black});
    };
    auto yLine = [&](float y) {
        lines.push_back({KMAT::Vector3(cameraX - kGridReach, y, 0.0f), KMAT::Vector3(cameraX + kGridReach, y, 0.0f), black});
    };
    if (spaced) {
        // Offsets as multiples, so a small spacing gathers no rounding drift.
        for (int k = 1; static_cast<float>(k) * s < kGridReach; ++k) {
            const float o = static_cast<float>(k) * s;
            xLine(bx + o);
            xLine(bx - o);
            yLine(by + o);
            yLine(by - o);
        }
    }
    // The loop starts at offset 1, so the central lines are added once here instead of twice
    // there.
    xLine(bx);
    yLine(by);
    if (selected != nullptr) {
        lines.push_back({*selected, KMAT::Vector3(selected->x, selected->y, 0.0f), red});
    }
    return lines;
}

}  // namespace KEDT
