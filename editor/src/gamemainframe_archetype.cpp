// The archetype dialog's tool-bar button.
#include "gamemainframe.h"

#include "gameobjecteditor.h"
#include "viewportcanvas.h"

namespace KEDT {

void GameMainFrame::OnOpenArchetypeEditor(wxCommandEvent& event) {
    event.Skip();
    m_viewportPanel->SetFocus();
    m_archetypeEditor->NewArchetype();
    m_archetypeEditor->FillAvailableList();
    if (m_archetypeEditor->IsModal()) return;
    m_archetypeEditor->ShowModal();
    // Escape ends the dialog without a close request: its archetype goes
    // here too.
    m_archetypeEditor->DestroyArchetype();
}

}  // namespace KEDT
