// The entity tree of the "Objects" page: a line per listed entity of the
// engine, kept in step through the engine's created and removed signals; and
// the selection taken from the tree's lines.
#include "gamemainframe.h"

#include <wx/treectrl.h>

#include "delegate.h"
#include "selectioncommand.h"
#include "treesearch.h"
#include "viewportcanvas.h"

#include "engine/engine.h"
#include "engine/entity.h"

namespace KEDT {

wxTreeItemId FindTreeItemByText(wxTreeCtrl* tree, const wxTreeItemId& start, const wxString& text, bool recursive) {
    for (wxTreeItemId item = start; item.IsOk(); item = tree->GetNextSibling(item)) {
        if (tree->GetItemText(item) == text) return item;
        if (!recursive) continue;
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = tree->GetFirstChild(item, cookie);
        if (wxTreeItemId found = FindTreeItemByText(tree, child, text, true); found.IsOk()) return found;
    }
    return wxTreeItemId();
}

namespace {

// The first line under the root whose text is the entity's name.
wxTreeItemId FindEntityLine(wxTreeCtrl* tree, const KENG::Entity& entity) {
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return wxTreeItemId();
    wxTreeItemIdValue cookie;
    return FindTreeItemByText(tree, tree->GetFirstChild(root, cookie), wxString::FromUTF8(entity.m_name), true);
}

}  // namespace

void GameMainFrame::InitEntityTree() {
    if (!m_entityTree->GetRootItem().IsOk()) m_entityTree->AddRoot("root");
    ConnectEntityTree();
}

// Once there is an engine (the frame is initialized before the engine is
// set up, and bound to it before its first level loads).
void GameMainFrame::ConnectEntityTree() {
    KENG::Engine* engine = KENG::g_engine;
    if (!engine || m_treeConnected) return;
    engine->m_entityCreatedSignal.Connect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnEntityCreated));
    engine->m_entityRemovedSignal.Connect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnEntityRemoved));
    m_treeConnected = true;
}

void GameMainFrame::ShutdownEntityTree() {
    KENG::Engine* engine = KENG::g_engine;
    if (engine && m_treeConnected) {
        engine->m_entityCreatedSignal.Disconnect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnEntityCreated));
        engine->m_entityRemovedSignal.Disconnect(KUTL::MakeDelegate(m_subscriber, &GameMainFrame::OnEntityRemoved));
    }
    m_treeConnected = false;
}

void GameMainFrame::OnEntityCreated(KUTL::KelvoPointer<KENG::Entity> entity) {
    if (!entity || entity->HasTag("noPropGrid")) return;
    m_entityTree->AppendItem(m_entityTree->GetRootItem(), wxString::FromUTF8(entity->m_name));
    m_newlyListed.push_back(entity);
}

// The created signal comes before an entity has its tags (a level's are read
// after the entity is made): the lines of those tagged since are taken out.
void GameMainFrame::UnlistTaggedEntities() {
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : m_newlyListed) {
        if (!entity || !entity->HasTag("noPropGrid")) continue;
        if (wxTreeItemId line = FindEntityLine(m_entityTree, *entity); line.IsOk()) m_entityTree->Delete(line);
    }
    m_newlyListed.clear();
}

// Any removal leaves nothing selected and an empty inspector.
void GameMainFrame::OnEntityRemoved(KUTL::KelvoPointer<KENG::Entity> entity) {
    if (entity) {
        if (wxTreeItemId line = FindEntityLine(m_entityTree, *entity); line.IsOk()) {
            m_entityTree->Delete(line);
            m_viewportPanel->SetFocus();
        }
    }
    SelectInTreeQuietly({});
    ClearInspector();
    m_selectedEntities.clear();
}

void GameMainFrame::SelectEntityInTree(const KUTL::KelvoPointer<KENG::Entity>& entity) {
    if (!entity) return;
    wxTreeItemId line = FindEntityLine(m_entityTree, *entity);
    if (!line.IsOk()) return;
    m_entityTree->SelectItem(line, true);
    m_entityTree->EnsureVisible(line);
}

// The tree's selected lines become the selection; changes the frame makes
// itself are followed by one explicit rebuild instead.
void GameMainFrame::OnTreeSelectionChanged(wxTreeEvent& event) {
    event.Skip();
    if (m_treeGuard) return;
    RebuildSelectionFromTree();
}

// In the tree's order, as one undoable step (none when it was and stays
// empty); the inspector shows the first, or nothing.
void GameMainFrame::RebuildSelectionFromTree() {
    wxArrayTreeItemIds lines;
    m_entityTree->GetSelections(lines);
    auto* command = new SelectionCommand(*this);
    command->SetBefore(m_selectedEntities);
    m_selectedEntities.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const wxTreeItemId line = lines[i];
        if (!line.IsOk()) continue;
        KUTL::KelvoPointer<KENG::Entity> entity = FindEntity(m_entityTree->GetItemText(line).ToStdString(wxConvUTF8));
        if (entity) m_selectedEntities.push_back(entity);
    }
    command->SetAfter(m_selectedEntities);
    if (command->m_beforeEntities.empty() && command->m_afterEntities.empty())
        delete command;
    else
        m_commandQueue.Push(command);
    if (!m_selectedEntities.empty())
        InspectEntity(m_selectedEntities.front());
    else
        ClearInspector();
}

// The tree's events are ignored meanwhile: wx's generic tree raises none
// for UnselectAll, the native ones do.
void GameMainFrame::SelectInTreeQuietly(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    const bool guarded = m_treeGuard;
    m_treeGuard = true;
    m_entityTree->UnselectAll();
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : entities) SelectEntityInTree(entity);
    m_treeGuard = guarded;
}

void GameMainFrame::SelectOnlyInTree(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    SelectInTreeQuietly(entities);
    RebuildSelectionFromTree();
}

void GameMainFrame::SetSelection(const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    m_selectedEntities = entities;
}

}  // namespace KEDT
