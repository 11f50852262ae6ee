// The property inspector of the "Properties" page. Its page has no rows yet:
// inspecting an entity, clearing and refreshing leave it empty.
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::CreateInspector() {}

void GameMainFrame::RefreshInspector() {}

void GameMainFrame::ClearInspector() {}

void GameMainFrame::InspectEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) { (void)entity; }

}  // namespace KEDT
