#pragma once
// A window (a tool button) enabled and disabled by the undo and redo counts.

#include <wx/window.h>

#include "undoredobuttons.h"

namespace KEDT {

class WindowSwitch : public ButtonSwitch {
public:
    explicit WindowSwitch(wxWindow* window) : m_window(window) {}
    void Enable(bool enabled) override {
        if (m_window) m_window->Enable(enabled);
    }

private:
    wxWindow* m_window;
};

}  // namespace KEDT
