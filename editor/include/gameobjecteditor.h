#pragma once
// The archetype dialog: an entity outside the level put together from the
// registered component types, shown with its members in a property grid. A
// child dialog of the main frame and an engine object; the frame's "Open
// Archetype Editor" starts a fresh archetype and shows it modally. The New,
// Open and Save archetype buttons do nothing: no archetype is ever written
// or read.

#include <vector>

#include <wx/propgrid/manager.h>

#include "gameobjecteditorbase.h"
#include "propertybinding.h"

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/referenceobject.h"

namespace KEDT {

class GameObjectEditor : public GameObjectEditorBase, public KENG::ReferenceObject {
public:
    // "Archetype Editor", 700 x 600, with the launcher's icon; the grid with
    // its page "Main Page" in the archetype panel.
    explicit GameObjectEditor(wxWindow* parent);

    // A fresh entity made by the factory (not in the level) with a
    // Transform; the previous one is only let go.
    void NewArchetype();
    // Every registered component type but "Transform" in the available list
    // (the attached list and the added components are kept), then the grid.
    void FillAvailableList();
    // The archetype entity destroyed through the factory, when it lives; the
    // added components are kept.
    void DestroyArchetype();
    // The grid rebuilt: the archetype's group with its members and its own
    // components, then one group per added component.
    void RefreshArchetypeGrid();

    const KUTL::KelvoPointer<KENG::Entity>& GetArchetype() const { return m_archetype; }
    const std::vector<KUTL::KelvoPointer<KENG::Component>>& GetComponents() const { return m_components; }

protected:
    // Passed on (the dialog's own closing runs), the archetype destroyed, the
    // dialog hidden.
    void OnClose(wxCloseEvent& event) override;
    // The selected lines moved to the other list; adding makes a component
    // of each type (neither initialized nor attached), removing destroys the
    // first added component of that type.
    void OnRemoveComponent(wxCommandEvent& event) override;
    void OnAddComponent(wxCommandEvent& event) override;

    wxPropertyGridManager* m_archetypeGrid = nullptr;
    KUTL::KelvoPointer<KENG::Entity> m_archetype;
    std::vector<KUTL::KelvoPointer<KENG::Component>> m_components;
    // The grid's rows' links (they never move as rows are added).
    PropertyBindingList m_bindings;

private:
    wxPropertyGridPage* MainPage() const;
};

}  // namespace KEDT
