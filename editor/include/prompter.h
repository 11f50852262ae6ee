#pragma once
// The frame's questions and notices to the person at the editor: the
// unsaved-changes questions and the information boxes. The program answers
// them with modal dialogs; tests install their own answers.

#include <optional>

#include <wx/string.h>
#include <wx/window.h>

namespace KEDT {

enum class Answer { Yes, No, Cancel };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A question with the question icon; Cancel is offered only when asked.
    virtual Answer Ask(wxWindow* parent, const wxString& message, const wxString& caption, bool withCancel) = 0;
    // A notice with an OK button and the information icon.
    virtual void Inform(wxWindow* parent, const wxString& message, const wxString& caption) = 0;
    // A line of text with OK and Cancel, preset with value; nothing when
    // cancelled.
    virtual std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                            const wxString& value) = 0;
};

// The prompter in use: modal dialogs unless another was installed.
Prompter& GetPrompter();
// Installs a prompter (null: the dialogs again); the caller keeps it alive.
void SetPrompter(Prompter* prompter);

}  // namespace KEDT
