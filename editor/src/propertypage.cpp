/*
 * Helpers for walking, finding, refreshing and labelling the rows of a property grid page. They
 * rely on each row's client data being either null or a PropertyBinding.
 */
#include "propertypage.h"

#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>

#include "propertybinding.h"

namespace KEDT {

PropertyBinding* GetBinding(const wxPGProperty* row) {
    return row ? static_cast<PropertyBinding*>(row->GetClientData()) : nullptr;
}

void ForEachProperty(wxPropertyGridPage* page, wxPGProperty* start, const PropertyRowCallback& callback) {
    if (!page || !start) return;
    // The walk begins at start and runs on through the rest of the page, so it is not limited to
    // the children of start.
    for (wxPropertyGridIterator it = page->GetIterator(wxPG_ITERATE_DEFAULT, start); !it.AtEnd(); ++it) {
        wxPGProperty* row = *it;
        if (!row->IsCategory()) callback.Invoke(page, row);
    }
}

wxPGProperty* FindPropertyByName(wxPropertyGridPage* page, wxPGProperty* start, const wxString& name) {
    if (!page || !start) return nullptr;
    for (wxPropertyGridIterator it = page->GetIterator(wxPG_ITERATE_DEFAULT, start); !it.AtEnd(); ++it) {
        wxPGProperty* row = *it;
        if (!row->IsCategory() && row->GetName() == name) return row;
    }
    return nullptr;
}

void RefreshPropertyRow(wxPropertyGridPage* page, wxPGProperty* row) {
    // A selected row may be in the middle of an edit, and a refresh would overwrite what the user
    // is typing.
    if (page->IsPropertySelected(row)) return;
    PropertyBinding* binding = GetBinding(row);
    if (!binding || !binding->m_onChange) return;
    // This event is never posted; it only carries the row and its value to the handler, where true
    // asks for a refresh instead of an edit.
    wxPropertyGridEvent event(wxEVT_NULL, 0);
    event.SetProperty(row);
    event.SetPropertyValue(row->GetValue());
    binding->m_onChange(event, true);
}

wxPGProperty* FirstPropertyRow(wxPropertyGridPage* page) {
    wxPGProperty* root = page ? page->GetRoot() : nullptr;
    return root && root->GetChildCount() ? root->Item(0) : nullptr;
}

// Rows use their label as their name, so a repeated label must differ. Spaces are added until it
// is free: with "Scale" and "Scale " taken, the result is "Scale" with two spaces.
wxString UniquePropertyLabel(wxPropertyGridPage* page, const wxString& text) {
    wxString label = text;
    while (page->GetPropertyByName(label)) label += ' ';
    return label;
}

}  // namespace KEDT
