// The entity previews of the "Create" page. The page lists no creators yet:
// building, refreshing and deleting its pictures do nothing.
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::BuildPreviewList() {}

void GameMainFrame::RefreshCreatorList() {}

void GameMainFrame::DeletePreviewImages() {}

}  // namespace KEDT
