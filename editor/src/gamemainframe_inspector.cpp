// The property inspector of the "Properties" page: what the main frame calls
// of it (its grid and its bindings are not built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::CreateInspector() {}

void GameMainFrame::RefreshInspector() {}

void GameMainFrame::ClearInspector() {}

void GameMainFrame::InspectEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) { (void)entity; }

}  // namespace KEDT
