#pragma once
// The entity tree's lines as a test reads them.

#include <string>
#include <vector>

#include <wx/treectrl.h>

namespace editortest {

// The texts of the tree's lines under its root, in order.
inline std::vector<std::string> TreeLines(wxTreeCtrl* tree) {
    std::vector<std::string> lines;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId line = tree->GetFirstChild(tree->GetRootItem(), cookie); line.IsOk();
         line = tree->GetNextChild(tree->GetRootItem(), cookie))
        lines.push_back(tree->GetItemText(line).ToStdString());
    return lines;
}

}  // namespace editortest
