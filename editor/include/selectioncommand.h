#pragma once
// A change of the editor's selection. Undo and Redo find the entities again
// by the names recorded when the selection was set, so entities deleted since
// drop out; the frame's selection is replaced with those found and the
// inspector shows the first of them, or is cleared when none is left.

#include <string>
#include <vector>

#include "kelvopointer.h"

#include "ieditorcommand.h"

namespace KENG {
class Entity;
}

namespace KEDT {

class SelectionTarget;

class SelectionCommand : public IEditorCommand {
public:
    explicit SelectionCommand(SelectionTarget& frame) : m_frame(frame) {}

    // Copy the entities and append each live one's name.
    void SetBefore(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities);
    void SetAfter(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities);

    void Redo() override;
    void Undo() override;
    bool ChangesLevel() const override { return false; }

    std::vector<KUTL::KelvoPointer<KENG::Entity>> m_beforeEntities;
    std::vector<KUTL::KelvoPointer<KENG::Entity>> m_afterEntities;
    std::vector<std::string> m_beforeNames;
    std::vector<std::string> m_afterNames;

private:
    void Select(const std::vector<std::string>& names);

    SelectionTarget& m_frame;
};

}  // namespace KEDT
