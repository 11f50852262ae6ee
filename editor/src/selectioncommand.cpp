/*
 * Switches between two recorded selections for undo and redo. SetBefore and SetAfter store them,
 * and Select looks the entities up again by name, so an entity that was created anew under its old
 * name is found.
 */
#include "selectioncommand.h"

#include "commandtargets.h"

#include "engine/engine.h"
#include "engine/entity.h"

namespace KEDT {

namespace {

void Record(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities,
            std::vector<KUTL::KelvoPointer<KENG::Entity>>& kept, std::vector<std::string>& names) {
    kept = entities;
    // Entities that are gone add no name, so names can be shorter than kept. Names are appended,
    // which expects one call per list.
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : entities)
        if (KENG::Entity* live = entity.Get()) names.push_back(live->m_name);
}

}  // namespace

void SelectionCommand::SetBefore(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    Record(entities, m_beforeEntities, m_beforeNames);
}

void SelectionCommand::SetAfter(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    Record(entities, m_afterEntities, m_afterNames);
}

void SelectionCommand::Redo() { Select(m_afterNames); }

void SelectionCommand::Undo() { Select(m_beforeNames); }

void SelectionCommand::Select(const std::vector<std::string>& names) {
    std::vector<KUTL::KelvoPointer<KENG::Entity>> found;
    for (const std::string& name : names) {
        KUTL::KelvoPointer<KENG::Entity> entity = FindEntity(name);
        if (entity) found.push_back(entity);
    }
    m_frame.SetSelection(found);
    // The first entity found is inspected: if A, B and C were selected and A is missing, B and C
    // are selected and B is shown.
    if (found.empty())
        m_frame.ClearInspector();
    else
        m_frame.InspectEntity(found.front());
}

}  // namespace KEDT
