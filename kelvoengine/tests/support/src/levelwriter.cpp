/*
 * Saves whatever entities the engine holds as a level on disk. Both the new and the mapped
 * entities are tagged for saving, the game receives the modes and level data, and a frame of zero
 * length runs before the save. The game's levels folder points at the target just for the
 * SaveLevel call and is put back whether or not that succeeds.
 */
#include "enginetest/levelwriter.h"

#include <cstdio>

#include "path.h"

namespace enginetest {

bool WriteLevel(KENG::Engine& engine, const std::string& folder, const std::string& name,
                const std::vector<std::string>& gameModes, const KENG::LevelData& data) {
    KENG::Game* game = engine.GetGame().Get();
    if (!game) {
        std::fprintf(stderr, "Error: the level '%s' was not written: the engine has no game.\n", name.c_str());
        return false;
    }
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : engine.m_newEntities)
        if (KENG::Entity* e = entity.Get()) e->AddTag("serialize");
    for (const auto& entry : engine.m_entityMap)
        if (KENG::Entity* e = entry.second.Get()) e->AddTag("serialize");
    game->m_gameModeNames = gameModes;
    game->m_levelData.assign(1, data);
    engine.Update(0.0f);

    // Names are appended straight to the folder, so it has to end in a separator; an empty folder
    // stays empty and gives a relative path.
    std::string target = folder;
    if (!target.empty() && target.back() != '\\' && target.back() != '/') target += "\\";
    const std::string saved = game->m_levelsFolder;
    game->m_levelsFolder = target;
    const bool written = game->SaveLevel(name);
    game->m_levelsFolder = saved;
    if (!written) return false;
    // A true result from SaveLevel is not enough: the file must exist, for example
    // Delays\Delays.xml under the target.
    if (!KUTL::Path(target + name + "\\" + name + ".xml").Exists()) {
        std::fprintf(stderr, "Error: the level '%s' was not written into %s.\n", name.c_str(), target.c_str());
        return false;
    }
    return true;
}

}  // namespace enginetest
