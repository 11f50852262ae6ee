#pragma once
// The game object: what lasts across levels and frames of play. It holds the
// controllers, the current game mode, the menu manager, the names through which
// game modes ask for the next level, and the music and effects volumes.

#include <map>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "kelvosignal.h"

#include "engine/referenceobject.h"

namespace KENG {

class Component;
class Controller;
class Entity;
class GameMode;
class MenuManager;

class Game : public ReferenceObject {
public:
    Game();
    ~Game() override;
    KUTL::MetaType* GetMeta() const override;
    // Volumes from the launch options' mute flags; creates the menu manager.
    void Initialize() override;
    // The menu manager, then, when a game mode runs: its Update, every
    // controller's Update in ascending number, its PostUpdate.
    void Update(float dt) override;
    virtual void Shutdown() {}

    // Unloads the current level when a game mode runs, then makes the pending
    // level the current one; fires the loading and loaded signals around it.
    void LoadLevel();
    // The game mode's shutdown and destruction, and every entity removed.
    void UnloadLevel();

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
    std::vector<std::string> m_gameModeNames;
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
