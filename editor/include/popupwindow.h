#pragma once
// The pop-up window over the viewport: a child window of the main frame and
// an engine object, hidden while the frame is minimised. It keeps its
// messages' state; the window does not show them yet.

#include <string>

#include <wx/frame.h>

#include "popupstate.h"

#include "engine/referenceobject.h"

namespace KEDT {

class PopUpWindow : public wxFrame, public KENG::ReferenceObject, private PopUpView {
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
    // The messages and their slide.
    PopUpState& GetState() { return m_state; }

private:
    // The texts and the icon are kept until the window's layout shows them.
    void ShowCounter(const std::string& counter) override { m_counter = counter; }
    void ShowMessage(const std::string& title, const std::string& text) override {
        m_title = title;
        m_text = text;
    }
    void ShowIcon(int kind) override { m_iconKind = kind; }
    void Place(const ScreenRect&) override {}

    PopUpState m_state{*this};
    std::string m_counter;
    std::string m_title;
    std::string m_text;
    int m_iconKind = PopUpMessage::kNone;
    bool m_minimised = false;
    wxByte m_alpha = 255;
};

}  // namespace KEDT
