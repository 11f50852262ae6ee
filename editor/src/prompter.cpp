#include "prompter.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace KEDT {

namespace {

class DialogPrompter : public Prompter {
public:
    Answer Ask(wxWindow* parent, const wxString& message, const wxString& caption, bool withCancel) override {
        wxMessageDialog dialog(parent, message, caption, wxYES_NO | (withCancel ? wxCANCEL : 0) | wxICON_QUESTION);
        switch (dialog.ShowModal()) {
        case wxID_YES: return Answer::Yes;
        case wxID_NO: return Answer::No;
        default: return withCancel ? Answer::Cancel : Answer::No;
        }
    }
    void Inform(wxWindow* parent, const wxString& message, const wxString& caption) override {
        wxMessageBox(message, caption, wxOK | wxICON_INFORMATION, parent);
    }
    std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                    const wxString& value) override {
        wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.GetValue();
    }
};

DialogPrompter g_dialogs;
Prompter* g_prompter = &g_dialogs;

}  // namespace

Prompter& GetPrompter() { return *g_prompter; }

void SetPrompter(Prompter* prompter) { g_prompter = prompter ? prompter : &g_dialogs; }

}  // namespace KEDT
