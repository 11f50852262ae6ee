// Level and edit commands: opening a level and leaving the editor, the
// rotate buttons, undo and redo with their buttons' subscriptions, and the
// converter's release at shutdown.
#include "converterprocess.h"
#include "gamemainframe.h"
#include "ieditorcommand.h"
#include "prompter.h"
#include "transformcommand.h"

#include "components/transform.h"
#include "engine/entity.h"
#include "engine/game.h"

namespace KEDT {

namespace {

// 15 degrees, pi taken as a float.
constexpr float kRotateStep = 3.14159265358979f / 12.0f;

}  // namespace

// Doesn't load the level itself: it stores the chosen name in the game's m_pendingLevel and
// updates the title from it. A cancelled choice leaves the selection and the pending level as they
// were.
void GameMainFrame::OnOpenMap(wxCommandEvent& event) {
    event.Skip();
    KENG::Game* game = CurrentGame();
    if (!game) return;
    if (m_dirty && GetPrompter().Ask(this, "There are unsaved changes on the map! Do you want to save?",
                                     "Save the Map?", false, Icon::Information) == Answer::Yes) {
        // Nothing written (refused or cancelled): the changes stay, nothing opens.
        if (!SaveLevel()) return;
        ClearDirty();
    }
    std::vector<wxString> choices;
    for (const std::string& level : game->m_levelList) choices.push_back(wxString::FromUTF8(level));
    const std::optional<int> chosen =
        GetPrompter().Choose(this, "The current level directory is: '" + wxString::FromUTF8(game->m_levelsFolder) + "'",
                             "Open Level File", choices);
    // The answer is an index into the choices, which were filled in m_levelList's order. With 3
    // levels, 0 to 2 pass and 3 is refused.
    if (!chosen || *chosen >= static_cast<int>(game->m_levelList.size())) return;
    // Empties the selection before the level is switched, so that the frame holds no entities of
    // the old one as selected.
    SelectOnlyInTree({});
    ClearInspector();
    game->m_pendingLevel = game->m_levelList[static_cast<size_t>(*chosen)];
    UpdateTitleFromLevel();
}

void GameMainFrame::OnOpen(wxCommandEvent& event) { OnOpenMap(event); }

void GameMainFrame::OnExit(wxCommandEvent& event) {
    event.Skip();
    // Not forced, so OnClose can still veto when the user cancels or the save fails.
    Close(false);
}

void GameMainFrame::OnRotateX(wxCommandEvent& event) {
    event.Skip();
    RotateSelection(KMAT::Vector3(kRotateStep, 0.0f, 0.0f));
}

void GameMainFrame::OnRotateY(wxCommandEvent& event) {
    event.Skip();
    RotateSelection(KMAT::Vector3(0.0f, kRotateStep, 0.0f));
}

void GameMainFrame::OnRotateZ(wxCommandEvent& event) {
    event.Skip();
    RotateSelection(KMAT::Vector3(0.0f, 0.0f, kRotateStep));
}

// Turns each selected entity by the given step and records the rotations before and after as one
// command. The three lists run in parallel: index i in m_entities, m_before and m_after means the
// same entity, so an entity without a transform still adds an entry to each. Six presses of one
// button add up to 6 * 15 = 90 degrees.
void GameMainFrame::RotateSelection(const KMAT::Vector3& axisAngle) {
    if (!m_selectedEntities.empty()) MarkDirty();
    auto* command = new RotationCommand;
    command->m_entities = m_selectedEntities;
    for (const KUTL::KelvoPointer<KENG::Entity>& selected : m_selectedEntities) {
        KENG::Entity* entity = selected.Get();
        KENG::Transform* transform = entity ? entity->GetTransform().Get() : nullptr;
        // Without a transform the entity keeps its place in both lists.
        KMAT::Quaternion rotation = transform ? transform->GetRotation() : KMAT::Quaternion();
        command->m_before.push_back(rotation);
        rotation.RotateByVector(axisAngle);
        command->m_after.push_back(rotation);
        if (transform) transform->SetRotation(rotation);
    }
    // Pushed after the rotations have been applied and both lists are complete.
    m_commandQueue.Push(command);
}

void GameMainFrame::BindUndoRedoButtons() { m_undoRedoButtons.Bind(m_commandQueue); }

void GameMainFrame::UnbindUndoRedoButtons() { m_undoRedoButtons.Unbind(m_commandQueue); }

void GameMainFrame::OnUndo(wxCommandEvent& event) {
    event.Skip();
    const IEditorCommand* command = m_commandQueue.Undo();
    // The queue answers null when there was nothing to undo. A command that doesn't change the
    // level leaves the dirty mark alone.
    if (command && command->ChangesLevel()) MarkDirty();
}

void GameMainFrame::OnRedo(wxCommandEvent& event) {
    event.Skip();
    const IEditorCommand* command = m_commandQueue.Redo();
    if (command && command->ChangesLevel()) MarkDirty();
}

// The KEDT:: qualifier is needed: without it the name would find this member again and recurse
// without end.
void GameMainFrame::ReleaseFinishedConverter() { KEDT::ReleaseFinishedConverter(); }

}  // namespace KEDT
