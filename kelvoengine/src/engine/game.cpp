#include "engine/game.h"

#include "components/agent.h"
#include "engine/engine.h"
#include "framework/controller.h"
#include "framework/gamemode.h"
#include "menus/menumanager.h"

namespace KENG {

Game::Game() = default;

Game::~Game() {
    if (GameMode* mode = m_currentGameMode.Get()) {
        mode->Shutdown();
        DestroyObject(mode);
    }
    for (auto& [number, controller] : m_controllers) DestroyObject(controller.Get());
    m_controllers.clear();
    DestroyObject(m_menuManager.Get());
}

KUTL::MetaType* Game::GetMeta() const { return KUTL::MetaOf<Game>(); }

void Game::Initialize() {
    Engine* engine = GetEngine();
    if (!engine) return;
    const LaunchOptions& options = engine->m_launchOptions;
    if (options.muteMusic) {
        m_musicVolume = 0.0f;
        m_musicMuted = true;
    }
    if (options.mute) {
        m_musicVolume = 0.0f;
        m_effectsVolume = 0.0f;
        m_muted = true;
    }
    m_menuManager = engine->m_factory.Create("MenuManager").DynamicCast<MenuManager>();
    if (MenuManager* menus = m_menuManager.Get()) menus->Initialize();
}

void Game::Update(float dt) {
    if (MenuManager* menus = m_menuManager.Get()) menus->Update(dt);
    GameMode* mode = m_currentGameMode.Get();
    if (!mode) return;
    mode->Update(dt);
    for (auto& [number, controller] : m_controllers)
        if (Controller* c = controller.Get()) c->Update(dt);
    mode->PostUpdate(dt);
}

void Game::LoadLevel() {
    m_levelLoadingSignal.Invoke();
    if (m_currentGameMode.Get()) UnloadLevel();
    m_currentLevel = m_pendingLevel;
    m_pendingLevel.clear();
    m_requestedGameMode.clear();
    m_levelLoadedSignal.Invoke();
}

void Game::UnloadLevel() {
    if (GameMode* mode = m_currentGameMode.Get()) {
        mode->Shutdown();
        DestroyObject(mode);
    }
    m_currentGameMode = KUTL::KelvoPointer<GameMode>();
    if (Engine* engine = GetEngine()) engine->RemoveAllEntities();
    m_gameModeNames.clear();
}

KUTL::KelvoPointer<Controller> Game::GetController(int number) const {
    auto found = m_controllers.find(number);
    return found == m_controllers.end() ? KUTL::KelvoPointer<Controller>() : found->second;
}

KUTL::KelvoPointer<Controller> Game::GetControllerByEntity(const KUTL::KelvoPointer<Entity>& entity) const {
    for (const auto& [number, controller] : m_controllers) {
        Controller* c = controller.Get();
        Agent* agent = c ? c->m_agent.Get() : nullptr;
        if (!agent) continue;
        KUTL::KelvoPointer<Entity> owner = agent->GetOwner();
        if (owner.GetReferenceCount() == entity.GetReferenceCount()) return controller;
    }
    return KUTL::KelvoPointer<Controller>();
}

KUTL::KelvoPointer<Controller> Game::GetControllerOf(const KUTL::KelvoPointer<Component>& component) const {
    Component* c = component.Get();
    return c ? GetControllerByEntity(c->GetOwner()) : KUTL::KelvoPointer<Controller>();
}

void Game::ReleaseControllerOf(const KUTL::KelvoPointer<Component>& component) {
    KUTL::KelvoPointer<Controller> controller = GetControllerOf(component);
    if (Controller* c = controller.Get()) c->ClearAgent();
}

void Game::DestroyObject(EngineObject* object) {
    if (!object) return;
    Engine* engine = GetEngine();
    if (engine && engine->m_factory.FindObject(object->m_objectID).Get() == object)
        engine->m_factory.DestroyObject(object->m_objectID);
    else if (object->m_constructor)
        object->m_constructor->DestroyInstance(object->m_constructionID);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Game>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Game, "Game")
