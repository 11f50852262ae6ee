#pragma once
// Walks over the rows of a property page.

#include "staticfunctioncallback.h"

class wxPGProperty;
class wxPropertyGridPage;
class wxString;

namespace KEDT {

using PropertyRowCallback = KUTL::delegate_internal::Callback<void, wxPropertyGridPage*, wxPGProperty*>;

// The callback on every row that is not a category, from start to the end
// of the page in its order, into categories, hidden and collapsed rows
// included. A null start visits nothing.
void ForEachProperty(wxPropertyGridPage* page, wxPGProperty* start, const PropertyRowCallback& callback);
// The first row of that walk whose full name is exactly name, else null.
wxPGProperty* FindPropertyByName(wxPropertyGridPage* page, wxPGProperty* start, const wxString& name);
// The row shown again from its member (its binding's handler with refresh
// set), unless it is selected (being edited) or has no binding.
void RefreshPropertyRow(wxPropertyGridPage* page, wxPGProperty* row);
// The page's first row below its root, else null.
wxPGProperty* FirstPropertyRow(wxPropertyGridPage* page);
// The text with one space appended while the page holds a row of that name.
wxString UniquePropertyLabel(wxPropertyGridPage* page, const wxString& text);

}  // namespace KEDT
