/*
 * Runs a dialog that assembles an entity from component types picked in two lists and shows the
 * result in a property grid. NewArchetype makes the entity, FillAvailableList loads the types on
 * offer, and the add and remove handlers create or destroy components, move the picked lines
 * across and rebuild the grid. The components are held in m_components, apart from the entity.
 * Objects are made and destroyed through the engine's factory, and each method that asks for it
 * copes with its absence.
 */
#include "gameobjecteditor.h"

#include <algorithm>

#include <wx/icon.h>
#include <wx/sizer.h>

#include "propertyserializer.h"
#include "win32/nativepath.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "engine/factory.h"

namespace KEDT {

namespace {

// The selected lines' indexes, lowest first.
std::vector<int> SelectedLines(const wxListBox& list) {
    wxArrayInt selections;
    list.GetSelections(selections);
    // The toolkit's array is copied out and sorted here because MoveLines relies on ascending
    // indexes when it deletes.
    std::vector<int> lines(selections.begin(), selections.end());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Each selected line appended to the other list with its type record, then
// deleted, the last first.
void MoveLines(wxListBox& from, wxListBox& to, const std::vector<int>& lines) {
    for (int line : lines) to.Append(from.GetString(static_cast<unsigned>(line)), from.GetClientData(static_cast<unsigned>(line)));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) from.Delete(static_cast<unsigned>(*line));
}

}  // namespace

GameObjectEditor::GameObjectEditor(wxWindow* parent)
    : GameObjectEditorBase(parent, "Archetype Editor", wxSize(700, 600)) {
    m_archetypeGrid = new wxPropertyGridManager(m_archetypePanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxPG_SPLITTER_AUTO_CENTER);
    m_archetypeGrid->SetExtraStyle(wxPG_EX_MODE_BUTTONS);
    // The panel and its sizer come from the base constructor, which leaves them empty for this
    // grid.
    m_archetypePanel->GetSizer()->Add(m_archetypeGrid, 1, wxEXPAND | wxALL, 0);
    m_archetypePanel->Layout();
    m_archetypePanel->GetSizer()->Fit(m_archetypePanel);
    m_archetypeGrid->AddPage("Main Page");
    SetIcon(wxIcon(win32::ToNativePath("..\\..\\Resources\\Launcher\\game_icon.ico"), wxBITMAP_TYPE_ICO));
}

wxPropertyGridPage* GameObjectEditor::MainPage() const {
    const int index = m_archetypeGrid->GetPageByName("Main Page");
    // A missing page gives a negative index and so a null result, which RefreshArchetypeGrid
    // checks for.
    return index >= 0 ? m_archetypeGrid->GetPage(static_cast<unsigned>(index)) : nullptr;
}

void GameObjectEditor::NewArchetype() {
    KUTL::KelvoPointer<KENG::Factory> factory = GetFactory();
    if (!factory) return;
    m_archetype = factory->Create("Entity").DynamicCast<KENG::Entity>();
    if (!m_archetype) return;
    m_archetype->Initialize();
    // The transform is part of a new archetype from the start, which is why FillAvailableList
    // leaves that type out.
    m_archetype->AddComponent<KENG::Transform>();
}

void GameObjectEditor::FillAvailableList() {
    KUTL::KelvoPointer<KENG::Factory> factory = GetFactory();
    std::vector<KUTL::MetaType*> types;
    if (factory) types = factory->GetDerivedTypes("Component");
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i]->GetName() == "Transform") {
            // The last type takes the freed slot. The order this disturbs does not matter, since
            // the list box sorts its lines.
            types[i] = types.back();
            types.pop_back();
            break;
        }
    }
    m_availableList->Clear();
    // The type record travels as client data, so MoveLines can carry it from list to list.
    for (KUTL::MetaType* type : types) m_availableList->Append(wxString::FromUTF8(type->GetName()), type);
    RefreshArchetypeGrid();
}

void GameObjectEditor::DestroyArchetype() {
    if (!m_archetype) return;
    if (KUTL::KelvoPointer<KENG::Factory> factory = GetFactory()) factory->DestroyObject(m_archetype->m_objectID);
}

void GameObjectEditor::RefreshArchetypeGrid() {
    wxPropertyGridPage* page = MainPage();
    if (page) page->Clear();
    // The bindings were gathered for the properties just cleared, so both go together, even when
    // there is no archetype to show.
    m_bindings.clear();
    if (!m_archetype || !page) return;
    // No edit target, and the grid has no change handler: an edit in it
    // changes no member.
    InspectorSerializer walk(page, &m_bindings, nullptr);
    walk.SerializeEntity(*m_archetype);
    // The added components are walked separately because the entity does not hold them; null
    // entries are passed over.
    for (const KUTL::KelvoPointer<KENG::Component>& component : m_components)
        if (KENG::Component* added = component.Get()) walk.SerializeComponent(*added);
}

void GameObjectEditor::OnClose(wxCloseEvent& event) {
    event.Skip();
    DestroyArchetype();
    Hide();
}

void GameObjectEditor::OnAddComponent(wxCommandEvent&) {
    const std::vector<int> lines = SelectedLines(*m_availableList);
    if (lines.empty()) return;
    KUTL::KelvoPointer<KENG::Factory> factory = GetFactory();
    for (int line : lines) {
        // The type name is read before MoveLines runs, as the line is gone from this list
        // afterwards.
        const std::string type(m_availableList->GetString(static_cast<unsigned>(line)).utf8_str());
        if (factory) m_components.push_back(factory->Create(type).DynamicCast<KENG::Component>());
    }
    MoveLines(*m_availableList, *m_attachedList, lines);
    RefreshArchetypeGrid();
}

void GameObjectEditor::OnRemoveComponent(wxCommandEvent&) {
    const std::vector<int> lines = SelectedLines(*m_attachedList);
    if (lines.empty()) return;
    KUTL::KelvoPointer<KENG::Factory> factory = GetFactory();
    for (int line : lines) {
        const std::string type(m_attachedList->GetString(static_cast<unsigned>(line)).utf8_str());
        for (size_t i = 0; i < m_components.size(); ++i) {
            KENG::Component* component = m_components[i].Get();
            // Components are matched by type name, not by line, since m_components and the sorted
            // list have different orders.
            if (!component || component->GetMeta()->GetName() != type) continue;
            if (factory) factory->DestroyObject(component->m_objectID);
            // Order is not kept: the last entry fills the gap. The break then limits each selected
            // line to one component.
            m_components[i] = m_components.back();
            m_components.pop_back();
            break;
        }
    }
    MoveLines(*m_attachedList, *m_availableList, lines);
    RefreshArchetypeGrid();
}

}  // namespace KEDT
