// What the editor does to the selected entities: delete, duplicate (Ctrl+D
// and the clone button) and copy to the clipboard as level text.
#include "gamemainframe.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/treectrl.h>

#include "selectionedits.h"

#include "engine/engine.h"
#include "engine/entity.h"

namespace KEDT {

// Removed at the engine's next frame end, without an undo step; the level
// is marked changed.
void GameMainFrame::OnDeleteSelected(wxCommandEvent& event) {
    event.Skip();
    KENG::Engine* engine = GetEngine();
    if (m_selectedEntities.empty() || !engine) return;
    MarkDirty();
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : m_selectedEntities)
        if (entity) engine->RemoveEntity(entity->m_name);
    m_selectedEntities.clear();
    SelectInTreeQuietly({});
    ClearInspector();
}

void GameMainFrame::OnCloneSelected(wxCommandEvent& event) {
    event.Skip();
    DuplicateSelection();
}

// The copies become the selection as one step; a level with copies is
// marked changed, since they are saved with it.
void GameMainFrame::DuplicateSelection() {
    KENG::Engine* engine = GetEngine();
    if (m_selectedEntities.empty() || !engine) return;
    const std::vector<KUTL::KelvoPointer<KENG::Entity>> copies = DuplicateEntities(*engine, m_selectedEntities);
    if (copies.empty()) return;
    MarkDirty();
    SelectOnlyInTree(copies);
}

// Nothing happens when the clipboard does not open.
void GameMainFrame::CopySelectionToClipboard() {
    KENG::Engine* engine = GetEngine();
    if (!engine || !wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(EntitiesAsLevelText(*engine, m_selectedEntities))));
    wxTheClipboard->Close();
}

}  // namespace KEDT
