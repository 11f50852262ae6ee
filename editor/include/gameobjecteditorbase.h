#pragma once
// The archetype dialog's layout, without behaviour: a left column with the
// New, Open and Save archetype buttons over an empty panel, and two equal
// component columns (attached and available lists, sorted with extended
// selection, each with its move button), split 5 : 4. Every button and the
// close request reach a virtual handler that only skips the event.

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace KEDT {

class GameObjectEditorBase : public wxDialog {
public:
    // Not shown, centred on the screen; the handlers bound last.
    GameObjectEditorBase(wxWindow* parent, const wxString& title, const wxSize& size);
    // Unbinds the handlers in the order they were bound.
    ~GameObjectEditorBase() override;

protected:
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnNewArchetype(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOpenArchetype(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveArchetype(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveComponent(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddComponent(wxCommandEvent& event) { event.Skip(); }

    wxBitmapButton* m_newArchetypeButton = nullptr;
    wxBitmapButton* m_openArchetypeButton = nullptr;
    wxBitmapButton* m_saveArchetypeButton = nullptr;
    wxPanel* m_archetypePanel = nullptr;
    wxStaticText* m_attachedLabel = nullptr;
    wxListBox* m_attachedList = nullptr;
    wxButton* m_removeComponentButton = nullptr;
    wxStaticText* m_availableLabel = nullptr;
    wxListBox* m_availableList = nullptr;
    wxButton* m_addComponentButton = nullptr;

private:
    void ConnectHandlers(bool bind);
};

}  // namespace KEDT
