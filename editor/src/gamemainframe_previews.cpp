// The entity previews of the "Create" page: what the main frame calls of
// them (the previews themselves are not built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::BuildPreviewList() {}

void GameMainFrame::RefreshCreatorList() {}

void GameMainFrame::DeletePreviewImages() {}

}  // namespace KEDT
