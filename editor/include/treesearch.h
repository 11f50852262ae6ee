#pragma once
// Finding a line of a tree control by its text.

#include <wx/string.h>
#include <wx/treebase.h>

class wxTreeCtrl;

namespace KEDT {

// The first item, depth first over start and its following siblings (and,
// when recursive, each one's children before its next sibling), whose text
// is exactly text; an invalid item when none is, or start is invalid.
wxTreeItemId FindTreeItemByText(wxTreeCtrl* tree, const wxTreeItemId& start, const wxString& text, bool recursive);

}  // namespace KEDT
