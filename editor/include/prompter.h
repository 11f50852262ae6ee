#pragma once
// The frame's questions and notices to the person at the editor: the
// unsaved-changes questions and the information boxes. The program answers
// them with modal dialogs; tests install their own answers.

#include <optional>
#include <vector>

#include <wx/string.h>
#include <wx/window.h>

namespace KEDT {

enum class Answer { Yes, No, Cancel };
enum class Icon { Question, Information };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A question with Yes and No, and Cancel only when asked.
    virtual Answer Ask(wxWindow* parent, const wxString& message, const wxString& caption, bool withCancel,
                       Icon icon = Icon::Question) = 0;
    // A notice with an OK button and the information icon.
    virtual void Inform(wxWindow* parent, const wxString& message, const wxString& caption) = 0;
    // A line of text with OK and Cancel, preset with value; nothing when
    // cancelled.
    virtual std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                            const wxString& value) = 0;
    // One of choices (the first preselected) with OK and Cancel: its index;
    // nothing when cancelled.
    virtual std::optional<int> Choose(wxWindow* parent, const wxString& message, const wxString& caption,
                                      const std::vector<wxString>& choices) = 0;
};

// The prompter in use: modal dialogs unless another was installed.
Prompter& GetPrompter();
// Installs a prompter (null: the dialogs again); the caller keeps it alive.
void SetPrompter(Prompter* prompter);

}  // namespace KEDT
