// The new-version check as the main frame runs it: started once the first
// level has loaded, its message posted as a warning pop-up, stopped before
// the engine goes.
#include "gamemainframe.h"

#include <chrono>

#include "systems/editor.h"
#include "versioncheck.h"
#include "versionfile.h"

namespace KEDT {

void GameMainFrame::StartVersionCheck() {
    if (!m_versionCheck) m_versionCheck = std::make_unique<VersionCheck>(&KUTL::DownloadVersionFile, std::chrono::seconds(30));
    m_versionCheck->Start(kLocalVersionFile);
}

void GameMainFrame::StopVersionCheck() {
    if (m_versionCheck) m_versionCheck->Stop();
}

void GameMainFrame::PostVersionMessage() {
    VersionMessage message;
    if (!m_versionCheck || !m_versionCheck->TakeMessage(&message)) return;
    if (KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>())
        editor->PostWarning(message.m_title.c_str(), "%s", message.m_text.c_str());
}

}  // namespace KEDT
