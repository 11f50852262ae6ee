// Level saving: what the main frame calls of it (not built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::SaveLevel() {}

}  // namespace KEDT
