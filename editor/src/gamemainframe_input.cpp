// The editor's input and selection: what the main frame calls of it (not
// built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::UpdateEditorInput() {}

}  // namespace KEDT
