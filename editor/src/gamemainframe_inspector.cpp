// The property inspector of the "Properties" page: what the main frame calls
// of it (its grid and its bindings are not built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::CreateInspector() {}

void GameMainFrame::RefreshInspector() {}

}  // namespace KEDT
