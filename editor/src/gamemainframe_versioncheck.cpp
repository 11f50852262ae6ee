// The new-version check: what the main frame calls of it (the poll thread is
// not built yet).
#include "gamemainframe.h"

namespace KEDT {

void GameMainFrame::StartVersionCheck() {}

void GameMainFrame::StopVersionCheck() {}

bool GameMainFrame::TakeVersionMessage(std::string* message) {
    (void)message;
    return false;
}

}  // namespace KEDT
