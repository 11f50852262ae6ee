#pragma once
// The move, rotate and scale handles of the selection. It keeps the grid and
// snapping settings; it draws no handles yet and its update moves nothing.

#include <vector>

#include "kelvopointer.h"

namespace KENG {
class Entity;
}

namespace KEDT {

class GizmoMaster {
public:
    // Once the graphics device exists.
    void Initialize() {}
    void UpdateWithSelection(float dt, const std::vector<KUTL::KelvoPointer<KENG::Entity>>& selection) {
        (void)dt;
        (void)selection;
    }
    // Stores the tool bar's grid and snapping settings.
    void SetSettings(float gridSize, int gridDepth, bool drawGrid, bool snapTranslation, float rotationStep,
                     bool snapRotation) {
        m_gridSize = gridSize;
        m_gridDepth = gridDepth;
        m_drawGrid = drawGrid;
        m_snapTranslation = snapTranslation;
        m_rotationStep = rotationStep;
        m_snapRotation = snapRotation;
    }

    float m_gridSize = 0.0f;
    int m_gridDepth = 0;
    bool m_drawGrid = false;
    bool m_snapTranslation = false;
    float m_rotationStep = 0.0f;
    bool m_snapRotation = false;
};

}  // namespace KEDT
