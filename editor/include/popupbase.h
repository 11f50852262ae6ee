#pragma once
// The notification window's layout, without behaviour: a caption-less frame
// that floats on its parent and has no task-bar entry, holding the message's
// icon, title and text, a close mark, and the page arrows around a counter.
// A left press on the close mark or an arrow reaches a virtual handler that
// only skips the event; the pop-up window derives from it.

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace KEDT {

class PopUpBase : public wxFrame {
public:
    // Hidden, centred on the screen; the handlers bound last.
    PopUpBase(wxWindow* parent, const wxString& title, const wxSize& size);
    // Unbinds the handlers in the order they were bound.
    ~PopUpBase() override;

protected:
    virtual void OnCloseClicked(wxMouseEvent& event) { event.Skip(); }
    virtual void OnPreviousClicked(wxMouseEvent& event) { event.Skip(); }
    virtual void OnNextClicked(wxMouseEvent& event) { event.Skip(); }

    wxPanel* m_popUpPanel = nullptr;
    wxStaticBitmap* m_iconBitmap = nullptr;
    wxStaticText* m_titleText = nullptr;
    wxStaticText* m_messageText = nullptr;
    wxStaticBitmap* m_closeBitmap = nullptr;
    wxStaticBitmap* m_previousBitmap = nullptr;
    wxStaticText* m_counterText = nullptr;
    wxStaticBitmap* m_nextBitmap = nullptr;

private:
    void ConnectHandlers(bool bind);
};

}  // namespace KEDT
