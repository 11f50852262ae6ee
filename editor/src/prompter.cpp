/*
 * Asks the user questions through modal wxWidgets dialogs, behind an interface whose
 * implementation can be exchanged. Callers go through GetPrompter, which returns the dialogs until
 * SetPrompter puts another object in their place.
 */
#include "prompter.h"

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace KEDT {

namespace {

class DialogPrompter : public Prompter {
public:
    Answer Ask(wxWindow* parent, const wxString& message, const wxString& caption, bool withCancel,
               Icon icon) override {
        wxMessageDialog dialog(parent, message, caption,
                               wxYES_NO | (withCancel ? wxCANCEL : 0) |
                                   (icon == Icon::Information ? wxICON_INFORMATION : wxICON_QUESTION));
        switch (dialog.ShowModal()) {
        case wxID_YES: return Answer::Yes;
        case wxID_NO: return Answer::No;
        // Closing the dialog without choosing counts as Cancel where Cancel was offered, and as No
        // otherwise, so a caller that offered two answers gets one of those two.
        default: return withCancel ? Answer::Cancel : Answer::No;
        }
    }
    void Inform(wxWindow* parent, const wxString& message, const wxString& caption) override {
        wxMessageBox(message, caption, wxOK | wxICON_INFORMATION, parent);
    }
    std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                    const wxString& value) override {
        wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
        // No value means the user backed out; an empty string is a real answer.
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.GetValue();
    }
    std::optional<int> Choose(wxWindow* parent, const wxString& message, const wxString& caption,
                              const std::vector<wxString>& choices) override {
        wxArrayString lines;
        for (const wxString& choice : choices) lines.Add(choice);
        wxSingleChoiceDialog dialog(parent, message, caption, lines, nullptr, wxCHOICEDLG_STYLE);
        // The first line is preselected, so confirming at once returns 0. An empty list has no
        // line to select.
        if (!lines.empty()) dialog.SetSelection(0);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        const int chosen = dialog.GetSelection();
        if (chosen < 0) return std::nullopt;
        return chosen;
    }
};

DialogPrompter g_dialogs;
Prompter* g_prompter = &g_dialogs;

}  // namespace

Prompter& GetPrompter() { return *g_prompter; }

// The prompter is not owned here and must stay alive while it is set. Passing null brings the
// standard dialogs back.
void SetPrompter(Prompter* prompter) { g_prompter = prompter ? prompter : &g_dialogs; }

}  // namespace KEDT
