#pragma once
// How a Shift- or Ctrl-click changes the editor's selection, on a vector of
// entity pointers. Two entries match only when both are set and reach the
// same object: empty pointers never match.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace KEDT {

template <class Pointer>
bool SameEntity(const Pointer& a, const Pointer& b) {
    return static_cast<bool>(a) && static_cast<bool>(b) && a == b;
}

// Removes the picked entity by moving the last entry into its place; false
// when it is not selected.
template <class Pointer>
bool RemoveFromSelection(std::vector<Pointer>& selection, const Pointer& picked) {
    for (size_t i = 0; i < selection.size(); ++i) {
        if (!SameEntity(selection[i], picked)) continue;
        selection[i] = selection.back();
        selection.pop_back();
        return true;
    }
    return false;
}

// Shift-click: a selected entity is removed; otherwise, with a selection and
// an entity picked, the picked one goes first and the old first moves to the
// end. Returns true when the selection was empty (the caller selects the
// picked entity through the tree then).
template <class Pointer>
bool ShiftClickSelection(std::vector<Pointer>& selection, const Pointer& picked) {
    if (RemoveFromSelection(selection, picked)) return false;
    if (selection.empty()) return true;
    if (!picked) return false;
    selection.push_back(selection.front());
    selection.front() = picked;
    return false;
}

// Ctrl-click: removes the picked entity when it is selected, never adds.
template <class Pointer>
void CtrlClickSelection(std::vector<Pointer>& selection, const Pointer& picked) {
    RemoveFromSelection(selection, picked);
}

}  // namespace KEDT
