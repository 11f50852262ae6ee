#pragma once
// Moves and rotations of a set of entities: one value before and one after
// per entity, in the entities' order. Entities that no longer exist are
// skipped. A move resets the gizmos afterwards; a rotation does not.

#include <vector>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "ieditorcommand.h"

namespace KENG {
class Entity;
}

namespace KEDT {

class GizmoResetTarget;

class TransformCommand : public IEditorCommand {
public:
    // gizmos may be null (nothing to reset).
    explicit TransformCommand(GizmoResetTarget* gizmos = nullptr) : m_gizmos(gizmos) {}

    // Translations after, then the gizmo reset.
    void Redo() override;
    // A step over no entities changes nothing.
    bool ChangesLevel() const override { return !m_entities.empty(); }
    // Translations before, then the gizmo reset.
    void Undo() override;

    std::vector<KUTL::KelvoPointer<KENG::Entity>> m_entities;
    std::vector<KMAT::Vector3> m_before;
    std::vector<KMAT::Vector3> m_after;

private:
    void Apply(const std::vector<KMAT::Vector3>& values);

    GizmoResetTarget* m_gizmos;
};

class RotationCommand : public IEditorCommand {
public:
    void Redo() override;
    // A step over no entities changes nothing.
    bool ChangesLevel() const override { return !m_entities.empty(); }
    void Undo() override;

    std::vector<KUTL::KelvoPointer<KENG::Entity>> m_entities;
    std::vector<KMAT::Quaternion> m_before;
    std::vector<KMAT::Quaternion> m_after;

private:
    void Apply(const std::vector<KMAT::Quaternion>& values);
};

}  // namespace KEDT
