#pragma once
// The gizmo of the selection: the handles follow the first selected entity,
// a drag moves (mode 0) or turns (mode 1) every selected entity and is
// recorded as one command on its release, scale mode (2) changes nothing,
// and the selection is highlighted (the first entity red, the others green).
// It keeps the tool bar's grid and snapping settings.

#include <vector>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "commandtargets.h"
#include "translategizmo.h"

namespace KENG {
class Entity;
}

namespace KEDT {

class GizmoHost;

class GizmoMaster : public KENG::ReferenceObject, public GizmoResetTarget {
public:
    using Selection = std::vector<KUTL::KelvoPointer<KENG::Entity>>;

    explicit GizmoMaster(GizmoHost* host = nullptr);
    ~GizmoMaster() override;

    // Injected, then the handles loaded (once the graphics device exists).
    void Initialize() override;
    // Once per editor tick before the engine's frame: with nothing selected
    // the handles hidden; otherwise the pivot taken from the first entity
    // when needed, the handles shown again for a new selection, the
    // highlight, the handles' tick and the drag applied.
    virtual void UpdateWithSelection(float dt, const Selection& selection);
    // Stores the tool bar's grid and snapping settings; the pivot is read
    // again.
    void SetSettings(float gridSize, int gridDepth, bool drawGrid, bool snapTranslation, float rotationStep,
                     bool snapRotation);
    // The pivot is read again from the first selected entity.
    void Reset() override;
    // The editor's W, E and R: the mode and handle set, the drag total zeroed.
    void SetMode(int mode);

    void SetHost(GizmoHost* host);

    int m_mode = 0;
    float m_gridSize = 0.0f;
    int m_gridDepth = 0;
    bool m_drawGrid = false;
    bool m_snapTranslation = false;
    float m_rotationStep = 0.0f;
    bool m_snapRotation = false;
    KUTL::KelvoPointer<KENG::Entity> m_primary;
    KMAT::Vector3 m_pivot{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_dragTotal{0.0f, 0.0f, 0.0f};
    std::vector<KMAT::Vector3> m_startPositions;
    std::vector<KMAT::Quaternion> m_startRotations;
    Selection m_lastSelection;
    bool m_dragging = false;
    TranslateGizmo m_gizmo;

private:
    // Start, end (one command pushed) and every tick's step of a move or
    // rotate drag.
    void ApplyDrag(const Selection& selection);
    // The old selection's highlight off, the new one's on.
    void UpdateHighlight(const Selection& selection);
    bool KeyDown(int key) const;

    GizmoHost* m_host;
};

}  // namespace KEDT
