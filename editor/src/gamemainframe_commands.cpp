// Level and edit commands: undo and redo with their buttons' subscriptions,
// and the converter's release at shutdown.
#include "converterprocess.h"
#include "gamemainframe.h"
#include "ieditorcommand.h"

namespace KEDT {

void GameMainFrame::BindUndoRedoButtons() { m_undoRedoButtons.Bind(m_commandQueue); }

void GameMainFrame::UnbindUndoRedoButtons() { m_undoRedoButtons.Unbind(m_commandQueue); }

void GameMainFrame::OnUndo(wxCommandEvent& event) {
    event.Skip();
    const IEditorCommand* command = m_commandQueue.Undo();
    if (command && command->ChangesLevel()) MarkDirty();
}

void GameMainFrame::OnRedo(wxCommandEvent& event) {
    event.Skip();
    const IEditorCommand* command = m_commandQueue.Redo();
    if (command && command->ChangesLevel()) MarkDirty();
}

void GameMainFrame::ReleaseFinishedConverter() { KEDT::ReleaseFinishedConverter(); }

}  // namespace KEDT
