#pragma once
// The frame's tool buttons as a test reaches them: found by their tooltip,
// clicked as the toolkit sends a click.

#include <wx/bmpbuttn.h>
#include <wx/window.h>

namespace editortest {

// The bitmap button below window with this tooltip, null when there is none.
inline wxWindow* FindByToolTip(wxWindow* window, const wxString& tip) {
    if (dynamic_cast<wxBitmapButton*>(window) && window->GetToolTipText() == tip) return window;
    for (wxWindow* child : window->GetChildren())
        if (wxWindow* found = FindByToolTip(child, tip)) return found;
    return nullptr;
}

inline void Click(wxWindow* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

}  // namespace editortest
