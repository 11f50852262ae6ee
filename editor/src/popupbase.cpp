/*
 * Builds a floating notification frame: icon, title, message and close image on top, a
 * previous/next row with a counter beneath. The constructor creates the widgets with placeholder
 * content, lays them out and finally binds left-button presses on three images to the close,
 * previous and next handlers. The destructor removes those bindings through the same table, so the
 * image pointers must stay unchanged and alive between the two calls.
 */
#include "popupbase.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include "editoricons.h"

namespace KEDT {

// wxFRAME_FLOAT_ON_PARENT keeps the frame above its parent and needs that parent to be non-null.
PopUpBase::PopUpBase(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size,
              wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxTAB_TRAVERSAL) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    m_popUpPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_popUpPanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    auto* messageBlock = new wxBoxSizer(wxVERTICAL);
    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    m_iconBitmap = new wxStaticBitmap(m_popUpPanel, wxID_ANY, EditorIcon("b_information.png"), wxDefaultPosition,
                                      wxDefaultSize, 0);
    messageRow->Add(m_iconBitmap, 0, wxALL, 1);

    auto* textColumn = new wxBoxSizer(wxVERTICAL);
    m_titleText = new wxStaticText(m_popUpPanel, wxID_ANY, "Title", wxDefaultPosition, wxDefaultSize, 0);
    // A negative width turns wrapping off, so the label breaks only at newlines in its text.
    m_titleText->Wrap(-1);
    m_titleText->SetFont(wxFont(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    textColumn->Add(m_titleText, 0, wxEXPAND | wxALL, 5);
    m_messageText = new wxStaticText(m_popUpPanel, wxID_ANY,
                                     "Lorem ipsum dolor sit amet, consectetur adipiscing elit. In at est augue. "
                                     "Nulla placerat, purus molestie facilisis lobortis,",
                                     wxDefaultPosition, wxDefaultSize, 0);
    m_messageText->Wrap(-1);
    m_messageText->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    textColumn->Add(m_messageText, 1, wxEXPAND | wxALL, 5);
    // Proportion 1 hands the text column the width left over by the two images, which keep their
    // own size.
    messageRow->Add(textColumn, 1, wxEXPAND, 5);

    m_closeBitmap = new wxStaticBitmap(m_popUpPanel, wxID_ANY, EditorIcon("b_close_small.png"), wxDefaultPosition,
                                       wxDefaultSize, 0);
    messageRow->Add(m_closeBitmap, 0, wxALL, 1);
    messageBlock->Add(messageRow, 1, wxEXPAND, 5);
    panelSizer->Add(messageBlock, 1, wxEXPAND, 5);

    auto* navigationRow = new wxBoxSizer(wxHORIZONTAL);
    // Stretching spacer takes the spare width and pushes the arrows and counter to the right.
    navigationRow->Add(0, 0, 1, wxEXPAND, 5);
    m_previousBitmap = new wxStaticBitmap(m_popUpPanel, wxID_ANY, EditorIcon("b_arrow_left.png"), wxDefaultPosition,
                                          wxDefaultSize, 0);
    navigationRow->Add(m_previousBitmap, 0, wxALL, 1);
    m_counterText = new wxStaticText(m_popUpPanel, wxID_ANY, "(1 of 1)", wxDefaultPosition, wxDefaultSize, 0);
    m_counterText->Wrap(-1);
    m_counterText->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                  wxFONTWEIGHT_BOLD));
    navigationRow->Add(m_counterText, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 1);
    m_nextBitmap = new wxStaticBitmap(m_popUpPanel, wxID_ANY, EditorIcon("b_arrow_right.png"), wxDefaultPosition,
                                      wxDefaultSize, 0);
    navigationRow->Add(m_nextBitmap, 0, wxALL, 1);
    panelSizer->Add(navigationRow, 0, wxEXPAND, 5);

    m_popUpPanel->SetSizer(panelSizer);
    m_popUpPanel->Layout();
    // Sizes the panel to its contents first; the main sizer may then stretch it to fill the frame.
    panelSizer->Fit(m_popUpPanel);
    mainSizer->Add(m_popUpPanel, 1, wxEXPAND | wxALL, 0);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);
    // Has to come last, because the handler table reads the three bitmap pointers assigned above.
    ConnectHandlers(true);
}

// The child bitmaps still exist here, since wxWidgets destroys them in the base class destructors
// that run after this body.
PopUpBase::~PopUpBase() { ConnectHandlers(false); }

// Unbind finds a binding only if event type, method and handler object match those given to Bind,
// so both directions walk the same rows.
void PopUpBase::ConnectHandlers(bool bind) {
    const struct {
        wxStaticBitmap* bitmap;
        void (PopUpBase::*handler)(wxMouseEvent&);
    } rows[] = {{m_closeBitmap, &PopUpBase::OnCloseClicked},
                {m_previousBitmap, &PopUpBase::OnPreviousClicked},
                {m_nextBitmap, &PopUpBase::OnNextClicked}};
    for (const auto& row : rows) {
        if (bind)
            row.bitmap->Bind(wxEVT_LEFT_DOWN, row.handler, this);
        else
            row.bitmap->Unbind(wxEVT_LEFT_DOWN, row.handler, this);
    }
}

}  // namespace KEDT
