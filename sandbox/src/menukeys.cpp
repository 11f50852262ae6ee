/*
 * Opens a menu for a key triggered in the update, and reports volume changes by comparing the
 * game's two volumes with those kept from the call before. OpenMenus does nothing without a game
 * or a menu manager, or while an overlay menu is up. The printer's first call only records the
 * volumes, as there is nothing yet to compare with.
 */
#include "sandbox/menukeys.h"

#include <cstdio>

#include "menus/menuexitconfirm.h"
#include "menus/menumanager.h"
#include "menus/menuoptions.h"
#include "window/virtualkeys.h"
#include "window/winuser.h"

namespace sandbox {

void OpenMenus(KENG::Engine& engine, const KENG::Input& input) {
    KENG::Game* game = engine.GetGame().Get();
    KENG::MenuManager* menus = game ? game->m_menuManager.Get() : nullptr;
    if (!menus || !menus->m_overlayMenus.empty()) return;
    // O is tested first, so with both keys triggered in one update only the options page opens.
    if (input.IsTriggered('O')) {
        KUTL::KelvoPointer<KENG::MenuOptions> options = engine.Create<KENG::MenuOptions>();
        if (!options.Get()) return;
        options->Build();
        menus->Push(options);
    } else if (input.IsTriggered(VK_ESCAPE)) {
        KUTL::KelvoPointer<KENG::MenuExitConfirm> confirm = engine.Create<KENG::MenuExitConfirm>();
        if (!confirm.Get()) return;
        confirm->SetConfirmAction([]() { PostQuitMessage(0); });
        menus->Push(confirm);
    }
}

std::vector<std::string> VolumePrinter::TakeLines(const KENG::Game& game, long frame) {
    std::vector<std::string> lines;
    if (m_started && (game.m_musicVolume != m_music || game.m_effectsVolume != m_effects)) {
        char line[96];
        std::snprintf(line, sizeof line, "frame %ld: music volume %g, effects volume %g", frame,
                      static_cast<double>(game.m_musicVolume), static_cast<double>(game.m_effectsVolume));
        lines.push_back(line);
    }
    // Stored on each call, so one change gives one line and not a line in every later update.
    m_started = true;
    m_music = game.m_musicVolume;
    m_effects = game.m_effectsVolume;
    return lines;
}

}  // namespace sandbox
