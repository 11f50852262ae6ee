#pragma once
// The notification window at the main frame's bottom right: the layout of
// PopUpBase showing the messages of its PopUpState, and an engine object
// that the main frame updates every tick. A child window of the frame.

#include <string>
#include <vector>

#include <wx/bitmap.h>

#include "popupbase.h"
#include "popupstate.h"

#include "engine/referenceobject.h"

namespace KEDT {

class PopUpWindow : public PopUpBase, public KENG::ReferenceObject, private PopUpView {
public:
    // "PopUp", 300 x 165, hidden.
    explicit PopUpWindow(wxWindow* parent);

    // The four kinds' icons (information, warning, error, saved).
    void Initialize() override;
    // The engine's injector; the window stays hidden at height 0.
    void SetUp();
    // One tick: the Editor system's messages taken over, the texts
    // refreshed and the slide, placed against the parent's screen rectangle
    // and with the pointer's screen position.
    void Update(float dt) override;
    using PopUpBase::Update;

    // Whether the main frame is minimised: the messages are held meanwhile.
    void SetMinimised(bool minimised);
    bool IsMinimised() const { return m_minimised; }
    // The transparency last asked for (0 invisible .. 255 opaque).
    bool SetTransparent(wxByte alpha) override;
    wxByte GetAlpha() const { return m_alpha; }
    // The messages and their slide.
    PopUpState& GetState() { return m_state; }

protected:
    // Close, previous and next; the press counts as handled.
    void OnCloseClicked(wxMouseEvent& event) override;
    void OnPreviousClicked(wxMouseEvent& event) override;
    void OnNextClicked(wxMouseEvent& event) override;

private:
    void ShowCounter(const std::string& counter) override;
    // The text wrapped at 185 pixels.
    void ShowMessage(const std::string& title, const std::string& text) override;
    void ShowIcon(int kind) override;
    // Hidden at height 0, shown (without taking the focus) once it grows.
    void Place(const ScreenRect& rect) override;

    PopUpState m_state;
    std::vector<wxBitmap> m_icons;
    bool m_minimised = false;
    wxByte m_alpha = 255;
};

}  // namespace KEDT
