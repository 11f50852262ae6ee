// Level saving: the save commands, the name prompt and the save with its
// history copy.
#include "gamemainframe.h"

#include <ctime>

#include "levelsaving.h"
#include "path.h"
#include "popupwindow.h"
#include "prompter.h"

#include "engine/engine.h"
#include "engine/game.h"

namespace KEDT {

// Supplies the two dialogs, one that asks for the text and one that explains a refused name, to
// the free function of the same name. An empty result means that no name was given.
std::optional<std::string> GameMainFrame::AskLevelName() {
    return KEDT::AskLevelName(
        [this]() -> std::optional<std::string> {
            std::optional<wxString> text =
                GetPrompter().AskText(this, "Enter the level name", "Save Level", "NewLevelName");
            if (!text) return std::nullopt;
            // Kept as UTF-8 bytes, which the title code turns back with FromUTF8.
            return std::string(text->utf8_str());
        },
        [this]() {
            GetPrompter().Inform(this,
                                 "A level name may not be empty, \"Empty\", \".\" or \"..\", nor hold '\\', '/', "
                                 "':' or a control character.",
                                 "Invalid Level Name");
        });
}

// Returns true when the level was written. The dirty mark is left to the caller, so OnSaveMap
// clears it after a success, while OnClose needs just the answer.
bool GameMainFrame::SaveLevel() {
    KENG::Game* game = CurrentGame();
    if (!game) return false;
    bool named = false;
    // "Empty" stands for a level without a name yet, so the first save asks for one; cancelling
    // leaves the name as it was.
    if (m_levelName == "Empty") {
        std::optional<std::string> name = AskLevelName();
        if (!name) return false;
        m_levelName = *name;
        named = true;
    }
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    const bool written =
        SaveLevelWithHistory(*game, m_levelName, when, KUTL::Path::GetDocumentsFolder(), m_popUp->GetState());
    // The title names the level from its first save on, also when nothing
    // was changed before it (then no ClearDirty renames it).
    if (written && named) SetTitle("Vey Reactor - " + wxString::FromUTF8(m_levelName) + (m_dirty ? "*" : ""));
    return written;
}

void GameMainFrame::OnSaveMap(wxCommandEvent& event) {
    event.Skip();
    if (SaveLevel()) ClearDirty();
}

void GameMainFrame::OnSave(wxCommandEvent& event) { OnSaveMap(event); }

// Writes under the entered name without storing it in m_levelName, so a later Save still uses the
// earlier name.
void GameMainFrame::OnSaveAs(wxCommandEvent& event) {
    event.Skip();
    KENG::Game* game = CurrentGame();
    if (!game) return;
    std::optional<std::string> name = AskLevelName();
    if (name && SaveLevelCopy(*game, *name, m_popUp->GetState())) ClearDirty();
}

}  // namespace KEDT
