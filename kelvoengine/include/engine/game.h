#pragma once
// The game object: what lasts across levels and frames of play. It holds the
// controllers, the current game mode, the menu manager, the watched folder of
// level files with the names found there, the loaded level's game-mode names
// and level data, the names through which game modes ask for the next level,
// and the music and effects volumes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "folderwatcher.h"
#include "kelvopointer.h"
#include "kelvosignal.h"

#include "engine/leveldata.h"
#include "engine/referenceobject.h"

class TiXmlElement;

namespace KUTL {
class ISerializer;
}

namespace KENG {

class Component;
class Controller;
class Entity;
class GameMode;
class MenuManager;

class Game : public ReferenceObject {
public:
    // Owns a folder watcher; a copy watches the same folder with a watcher of
    // its own.
    class LevelWatcher {
    public:
        LevelWatcher() = default;
        LevelWatcher(const LevelWatcher& other);
        LevelWatcher& operator=(const LevelWatcher& other);
        void Reset(KUTL::FolderWatcher* watcher) { m_watcher.reset(watcher); }
        KUTL::FolderWatcher* Get() const { return m_watcher.get(); }

    private:
        std::unique_ptr<KUTL::FolderWatcher> m_watcher;
    };

    Game();
    ~Game() override;
    KUTL::MetaType* GetMeta() const override;
    // Volumes from the launch options' mute flags, the levels folder (the
    // "level-directory" option when it exists, else "..\..\Resources\Levels\"),
    // and the menu manager.
    void Initialize() override;
    // New and removed level files, the menu manager, then, when a game mode
    // runs: its Update, every controller's Update in ascending number, its
    // PostUpdate.
    void Update(float dt) override;
    virtual void Shutdown() {}
    // Text queries of the game's own code; empty in the base.
    virtual std::string GetString(const std::string& key) const;

    // Watches folder (ending in a backslash) and its sub-folders; every file
    // there whose extension is exactly "xml" adds its bare name to the list.
    void SetLevelsDirectory(const std::string& folder);

    // Loads the pending level. A name outside the level list stays pending; a
    // listed level that cannot be read is reported, leaves the current level
    // loaded and ends the request.
    void LoadLevel();
    // The game mode's shutdown and destruction, every entity removed, the
    // level data cleared.
    void UnloadLevel();
    // Creates and initializes the requested game mode, else the first of the
    // game-mode names. Names of no registered game mode are reported and skipped.
    void ChooseGameMode();
    // Creates the entities of one level document (its root element).
    void LoadLevelEntities(const std::string& level, TiXmlElement* root, LevelData& data);
    // Writes the loaded level as levels folder + name + "\" + name + ".xml".
    // Refused (false, with the reason on stderr) when no level or a group of
    // several level files is loaded, or when name is no plain level name.
    bool SaveLevel(const std::string& name);
    // Writes entity when it is tagged "serialize"; false otherwise.
    bool SaveEntity(KUTL::ISerializer& serializer, const KUTL::KelvoPointer<Entity>& entity);

    KUTL::KelvoPointer<GameMode> GetGameMode() const { return m_currentGameMode; }
    template <typename T>
    KUTL::KelvoPointer<T> GetGameMode() const {
        return m_currentGameMode.DynamicCast<T>();
    }
    KUTL::KelvoPointer<Controller> GetController(int number) const;
    // The first controller, in number order, whose agent belongs to entity.
    KUTL::KelvoPointer<Controller> GetControllerByEntity(const KUTL::KelvoPointer<Entity>& entity) const;
    KUTL::KelvoPointer<Controller> GetControllerOf(const KUTL::KelvoPointer<Component>& component) const;
    // As GetControllerOf, and the controller found drops its agent.
    void ReleaseControllerOf(const KUTL::KelvoPointer<Component>& component);

    std::map<int, KUTL::KelvoPointer<Controller>> m_controllers;
    std::string m_levelsFolder;
    std::vector<std::string> m_levelList;
    std::vector<std::string> m_gameModeNames;
    std::vector<LevelData> m_levelData;
    LevelWatcher m_levelWatcher;
    KUTL::KelvoPointer<GameMode> m_currentGameMode;
    std::string m_requestedGameMode;
    std::string m_pendingLevel;
    std::string m_currentLevel;
    KUTL::KelvoPointer<MenuManager> m_menuManager;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    bool m_muted = false;
    bool m_musicMuted = false;
    KUTL::Signal<> m_levelLoadingSignal;
    KUTL::Signal<> m_levelLoadedSignal;

private:
    void DestroyObject(EngineObject* object);
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Game)

KENG_RUNTIME_INCLUDE_FILE()
