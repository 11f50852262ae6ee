#pragma once
// The pop-up window over the viewport: a child window of the main frame and
// an engine object, hidden while the frame is minimised. Holds what the main
// frame calls; its messages are not built yet.

#include <wx/frame.h>

#include "engine/referenceobject.h"

namespace KEDT {

class PopUpWindow : public wxFrame, public KENG::ReferenceObject {
public:
    explicit PopUpWindow(wxWindow* parent);

    // Once the engine runs.
    void Setup() {}
    // Whether the main frame is minimised.
    void SetMinimised(bool minimised) { m_minimised = minimised; }
    bool IsMinimised() const { return m_minimised; }
    // The transparency last asked for (0 invisible .. 255 opaque).
    bool SetTransparent(wxByte alpha) override;
    wxByte GetAlpha() const { return m_alpha; }

private:
    bool m_minimised = false;
    wxByte m_alpha = 255;
};

}  // namespace KEDT
