/*
 * Lays out the archetype dialog and routes its events to handler methods. The left column holds
 * three picture buttons above an empty panel, which the derived dialog fills; the right area holds
 * two lists, each with a button that moves lines to the other. The constructor builds the widgets
 * and then binds the handlers, and the destructor unbinds them through the same table.
 */
#include "gameobjecteditorbase.h"

#include <wx/sizer.h>

#include "editoricons.h"

namespace KEDT {

GameObjectEditorBase::GameObjectEditorBase(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* mainSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // The button is put in the row at once, so the order of the calls is the order on screen; the
    // returned pointer is kept for ConnectHandlers.
    auto button = [&](const char* icon, const char* tip) {
        auto* control =
            new wxBitmapButton(this, wxID_ANY, EditorIcon(icon), wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
        control->SetToolTip(tip);
        buttonRow->Add(control, 0, wxALL, 1);
        return control;
    };
    m_newArchetypeButton = button("New_Map.png", "New Archetype");
    m_openArchetypeButton = button("Open_Map.png", "Open Archetype");
    m_saveArchetypeButton = button("Save_Map.png", "Save Archetype");
    leftColumn->Add(buttonRow, 0, wxEXPAND, 5);

    m_archetypePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    m_archetypePanel->SetSizer(panelSizer);
    m_archetypePanel->Layout();
    panelSizer->Fit(m_archetypePanel);
    leftColumn->Add(m_archetypePanel, 1, wxEXPAND | wxBOTTOM, 5);
    // The proportions 5 and 4 share the width: of 900 pixels, about 500 go to this column and 400
    // to the lists.
    mainSizer->Add(leftColumn, 5, wxEXPAND, 5);

    auto* rightArea = new wxBoxSizer(wxHORIZONTAL);
    // A label, its list and the button that moves the selection to the other
    // list. An expanding button cannot also be centred (the toolkit asserts
    // on the pair); it fills the column either way.
    auto column = [&](const char* label, wxStaticText*& text, wxListBox*& list, const char* move, wxButton*& mover) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        text = new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
        text->Wrap(-1);
        sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
        // Sorting means an appended line may land anywhere, so indexes taken before an append to
        // this list may no longer fit. The extended style lets several lines be selected and moved
        // at once.
        list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SORT | wxLB_EXTENDED);
        sizer->Add(list, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
        mover = new wxButton(this, wxID_ANY, move, wxDefaultPosition, wxDefaultSize, 0);
        sizer->Add(mover, 0, wxEXPAND | wxALL, 5);
        rightArea->Add(sizer, 1, wxEXPAND, 0);
    };
    // The references let one lambda fill the member pointers. The attached list is added first and
    // so stands on the left, which the arrows in the button labels rely on.
    column("Components Attached", m_attachedLabel, m_attachedList, "Remove Component >", m_removeComponentButton);
    column("Avaliable Components", m_availableLabel, m_availableList, "< Add Component", m_addComponentButton);
    mainSizer->Add(rightArea, 4, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
    CentreOnScreen(wxBOTH);
    // Comes last because ConnectHandlers dereferences the five buttons made above.
    ConnectHandlers(true);
}

// The child buttons still exist here, since the toolkit destroys them in the base window's
// destructor, after this body.
GameObjectEditorBase::~GameObjectEditorBase() { ConnectHandlers(false); }

void GameObjectEditorBase::ConnectHandlers(bool bind) {
    using Self = GameObjectEditorBase;
    if (bind) {
        Bind(wxEVT_CLOSE_WINDOW, &Self::OnClose, this);
    } else {
        Unbind(wxEVT_CLOSE_WINDOW, &Self::OnClose, this);
    }
    // One table serves both directions, so a binding cannot be added without its removal. Unbind
    // finds an entry only by the same event, method and object that Bind was given.
    const struct {
        wxButton* button;
        void (Self::*handler)(wxCommandEvent&);
    } rows[] = {{m_newArchetypeButton, &Self::OnNewArchetype},
                {m_openArchetypeButton, &Self::OnOpenArchetype},
                {m_saveArchetypeButton, &Self::OnSaveArchetype},
                {m_removeComponentButton, &Self::OnRemoveComponent},
                {m_addComponentButton, &Self::OnAddComponent}};
    for (const auto& row : rows) {
        if (bind)
            row.button->Bind(wxEVT_BUTTON, row.handler, this);
        else
            row.button->Unbind(wxEVT_BUTTON, row.handler, this);
    }
}

}  // namespace KEDT
