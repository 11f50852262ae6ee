/*
 * Undo and redo for moving and rotating entities. Each command holds its entities with one list of
 * values from before and one from after, and applies either list through the transform's setters.
 */
#include "transformcommand.h"

#include "commandtargets.h"

#include "components/transform.h"
#include "engine/entity.h"

namespace KEDT {

namespace {

// The transform of each live entity that has a value, with that value.
template <typename Value, typename Set>
void ForEachTransform(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities, const std::vector<Value>& values,
                      Set set) {
    // Entities and values are paired by index, up to the shorter list: with 3 entities and 2
    // values the third entity stays as it is.
    const std::size_t count = entities.size() < values.size() ? entities.size() : values.size();
    for (std::size_t i = 0; i < count; ++i) {
        KENG::Entity* entity = entities[i].Get();
        // A dead entity is passed over without shifting the others, since the index still
        // advances.
        if (!entity) continue;
        if (KENG::Transform* transform = entity->GetTransform().Get()) set(*transform, values[i]);
    }
}

}  // namespace

void TransformCommand::Redo() { Apply(m_after); }

void TransformCommand::Undo() { Apply(m_before); }

void TransformCommand::Apply(const std::vector<KMAT::Vector3>& values) {
    ForEachTransform(m_entities, values,
                     [](KENG::Transform& transform, const KMAT::Vector3& value) { transform.SetTranslation(value); });
    // The gizmos are reset once, after all entities have moved. A rotation changes no position,
    // and its command leaves them alone.
    if (m_gizmos) m_gizmos->Reset();
}

void RotationCommand::Redo() { Apply(m_after); }

void RotationCommand::Undo() { Apply(m_before); }

void RotationCommand::Apply(const std::vector<KMAT::Quaternion>& values) {
    ForEachTransform(m_entities, values,
                     [](KENG::Transform& transform, const KMAT::Quaternion& value) { transform.SetRotation(value); });
}

}  // namespace KEDT
