#pragma once
// Saving the edited level with a dated history copy, apart from the frame's
// windows: the check of a typed level name, the history file's name and
// place, and the save itself, which reports on the pop-up.
//
// The history copy lives in <documents>\Norwick\Vey\Level_History\<level>\ as
// "<level>--<year>-<month>-<day>--<hour>-<minute>-<second>.xml" (local time,
// no zero padding); a second save within the same second overwrites it.

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "path.h"

namespace KENG {
class Game;
}

namespace KEDT {

class PopUpState;

// A name typed into a save prompt. Refused: empty, "Empty" in any case (the
// level every editor start loads), "." and "..", and names holding '\', '/',
// ':' or a control character.
bool IsAcceptableLevelName(const std::string& name);

// Asks until the answer is an acceptable name or the question is cancelled
// (ask returns nothing); refused() is called after each refused answer.
std::optional<std::string> AskLevelName(const std::function<std::optional<std::string>()>& ask,
                                        const std::function<void()>& refused);

// The history file name for a save at local time `when`; nothing when it
// would be longer than a file name may be (255 bytes).
std::optional<std::string> HistoryFileName(const std::string& level, const std::tm& when);

// documents + "Norwick\Vey\Level_History\" + level + fileName; relative to
// the working folder when documents is empty.
KUTL::Path HistoryDestination(const KUTL::Path& documents, const std::string& level, const std::string& fileName);

// The file the game writes for the level: its levels folder + level + "\" +
// level + ".xml".
KUTL::Path SavedLevelFile(const KENG::Game& game, const std::string& level);

// Writes the level through the game under name, with no history copy; posts
// the error "Save Failed" on popUp when the game refused it. True when written.
bool SaveLevelCopy(KENG::Game& game, const std::string& name, PopUpState& popUp);

// Writes the level through the game and, when it was written, copies the
// written file into the history under documents with the name for `when`.
// Posts on popUp the error "Save Failed" when the game refused the level;
// otherwise "Saved" (saved kind), followed by the warning "History Copy
// Failed" when the copy could not be made (the save still counts). True when
// the level was written.
bool SaveLevelWithHistory(KENG::Game& game, const std::string& level, const std::tm& when,
                          const KUTL::Path& documents, PopUpState& popUp);

}  // namespace KEDT
