#pragma once
// What the editor's commands reach of the main frame: its selection with the
// inspector, and the gizmos' reset. The frame and the gizmo master implement
// them; tests give their own.

#include <vector>

#include "kelvopointer.h"

namespace KENG {
class Entity;
}

namespace KEDT {

class SelectionTarget {
public:
    virtual ~SelectionTarget() = default;
    // Replaces the selected entities (the first is the primary selection).
    virtual void SetSelection(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) = 0;
    virtual void ClearInspector() = 0;
    virtual void InspectEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) = 0;
};

class GizmoResetTarget {
public:
    virtual ~GizmoResetTarget() = default;
    // The gizmos take the selection's pivot again at their next update.
    virtual void Reset() = 0;
};

}  // namespace KEDT
