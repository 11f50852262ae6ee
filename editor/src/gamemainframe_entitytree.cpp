// The entity tree of the "Objects" page: what the main frame calls of it
// (its engine callbacks are not built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::InitEntityTree() {}

void GameMainFrame::ShutdownEntityTree() {}

}  // namespace KEDT
