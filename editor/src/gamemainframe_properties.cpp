// The property inspector of the "Properties" page: one page of rows built
// from the inspected entity's metadata, refreshed every tick, each edit an
// undoable command.
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>

#include "gamemainframe.h"
#include "propertypage.h"
#include "propertyserializer.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "systems/editor.h"

namespace KEDT {

void GameMainFrame::CreateInspector() {
    m_propertyGrid = new wxPropertyGridManager(m_propertiesPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                               wxPG_SPLITTER_AUTO_CENTER);
    m_propertyGrid->SetExtraStyle(wxPG_EX_MODE_BUTTONS);
    wxSizer* sizer = m_propertiesPanel->GetSizer();
    sizer->Add(m_propertyGrid, 1, wxEXPAND | wxALL, 0);
    m_propertiesPanel->Layout();
    sizer->Fit(m_propertiesPanel);
    m_propertyGrid->AddPage("Main Page");
    // The changing event comes before wxWidgets commits the value, so the handler runs while the
    // row still holds the old value and the event carries the new one.
    m_propertyGrid->Bind(wxEVT_PG_CHANGING, &GameMainFrame::OnPropertyGridChanging, this);
}

// Null until CreateInspector has made the grid, so callers check the page before they use it.
wxPropertyGridPage* GameMainFrame::GetInspectorPage() const {
    return m_propertyGrid ? m_propertyGrid->GetPage("Main Page") : nullptr;
}

// Resets the rows, the entity and the layout together, since RefreshInspector compares the layout
// with the entity's. The bindings stay until InspectEntity clears them.
void GameMainFrame::ClearInspector() {
    if (wxPropertyGridPage* page = GetInspectorPage()) page->Clear();
    m_inspectedEntity = KUTL::KelvoPointer<KENG::Entity>();
    m_inspectorLayout.clear();
}

// Rebuilds the page from nothing. A null entity is still passed to the editor system, then leaves
// an empty page with nothing inspected.
void GameMainFrame::InspectEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) {
    // A copy: the caller's pointer may be the one cleared below.
    const KUTL::KelvoPointer<KENG::Entity> shown = entity;
    if (KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>()) editor->SetInspectedEntity(shown);
    ClearInspector();
    // Cleared after the rows, because GetBinding reaches a binding through its row.
    m_bindings.clear();
    wxPropertyGridPage* page = GetInspectorPage();
    if (!shown || !page) return;
    InspectorSerializer walk(page, &m_bindings, this);
    walk.SerializeEntity(*shown);
    m_inspectedEntity = shown;
    m_inspectorLayout = walk.GetLayout();
}

void GameMainFrame::RefreshInspector() {
    wxPropertyGridPage* page = GetInspectorPage();
    wxPGProperty* first = FirstPropertyRow(page);
    if (!first) return;
    // Rows are left but their entity is gone: they are dropped here, before the layout check below
    // dereferences the pointer.
    if (!m_inspectedEntity) {
        ClearInspector();
        return;
    }
    // Rows are rebuilt only when the entity's layout differs from the one they were built from;
    // otherwise the same rows stay and just take new values.
    if (TakeInspectorLayout(*m_inspectedEntity) != m_inspectorLayout) {
        InspectEntity(m_inspectedEntity);
        // The rebuild cleared the page, so the earlier first row must not be used any more.
        first = FirstPropertyRow(page);
    }
    // Static, so one callback object serves every tick.
    static const KUTL::delegate_internal::StaticFunctionCallback refresh(&RefreshPropertyRow);
    ForEachProperty(page, first, refresh);
}

wxPGProperty* GameMainFrame::FindInspectorProperty(const wxString& name) {
    wxPropertyGridPage* page = GetInspectorPage();
    return FindPropertyByName(page, FirstPropertyRow(page), name);
}

void GameMainFrame::PushEdit(IEditorCommand* command) { m_commandQueue.Push(command); }

void GameMainFrame::OnPropertyGridChanging(wxPropertyGridEvent& event) {
    PropertyBinding* binding = GetBinding(event.GetProperty());
    if (binding && binding->m_onChange) binding->m_onChange(event, false);
    MarkDirty();
    event.Skip();
}

}  // namespace KEDT
