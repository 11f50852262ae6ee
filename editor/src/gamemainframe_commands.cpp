// Level and edit commands: the undo buttons' subscriptions (not built yet)
// and the converter's release at shutdown.
#include "converterprocess.h"
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::BindUndoRedoButtons() {}

void GameMainFrame::UnbindUndoRedoButtons() {}

void GameMainFrame::ReleaseFinishedConverter() { KEDT::ReleaseFinishedConverter(); }

}  // namespace KEDT
