#pragma once
// The one object that owns everything that runs: the systems, the game, every
// entity, the Factory and the RuntimeObjectSystem. One frame per Update; the
// destructor shuts everything down in a fixed order.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "kelvosignal.h"

#include "engine/engineinjector.h"
#include "engine/entity.h"
#include "engine/factory.h"
#include "engine/game.h"
#include "engine/launchoptions.h"
#include "engine/runtimeobjectsystem.h"
#include "engine/system.h"

namespace KENG {

// The window the Graphics system renders into (opaque here).
using WindowHandle = void*;

class Engine {
public:
    Engine();
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Creates and initializes Input, Physics, Editor, Audio and Graphics.
    void SetupSystems();
    // Created by T's type name, initialized at once, then registered.
    template <typename T>
    KUTL::KelvoPointer<T> CreateSystem();
    void RegisterSystem(const KUTL::KelvoPointer<System>& system);
    // Gives an object made outside the entity system the main injector.
    void Inject(KUTL::KelvoPointer<EngineObject> object);
    // Made by T's type name through the Factory and initialized; empty when
    // T is not registered.
    template <typename T>
    KUTL::KelvoPointer<T> Create();

    template <typename T>
    KUTL::KelvoPointer<T> GetSystem() const;
    KUTL::KelvoPointer<Game> GetGame() const { return m_game; }
    template <typename T>
    KUTL::KelvoPointer<T> GetGame() const {
        return m_game.DynamicCast<T>();
    }
    // Non-owning pointer to the embedded Factory.
    KUTL::KelvoPointer<Factory> GetFactory() const;
    // The live entities in name order; valid until the next call.
    std::vector<KUTL::KelvoPointer<Entity>>& GetEntities();

    // Queued until the next frame; the name is used unchanged.
    KUTL::KelvoPointer<Entity> CreateEntity(const std::string& name);
    // The map's entity, else the queue's, else the always-empty member.
    KUTL::KelvoPointer<Entity>& FindEntity(const std::string& name);
    // Removed at the end of the frame.
    void RemoveEntity(const std::string& name);
    // An empty name becomes MakeUniqueEntityName("UniqueName_").
    KUTL::KelvoPointer<Entity> CreateEntityFromArchetype(const KUTL::KelvoPointer<Entity>& archetype,
                                                         const std::string& name);
    void RemoveAllEntities();
    void FlushRemovals();

    void Update(float dt);

    std::map<std::string, KUTL::KelvoPointer<Entity>> m_entityMap;
    std::vector<std::string> m_removalList;
    std::vector<KUTL::KelvoPointer<Entity>> m_entityList;
    std::vector<KUTL::KelvoPointer<Entity>> m_newEntities;
    std::map<uint32_t, KUTL::KelvoPointer<System>> m_systemMap;
    std::list<KUTL::KelvoPointer<System>> m_systemList;
    KUTL::KelvoPointer<EngineInjector> m_mainInjector;
    KUTL::KelvoPointer<Game> m_game;
    Factory m_factory;
    RuntimeObjectSystem m_runtimeObjectSystem;
    WindowHandle m_windowHandle = nullptr;
    KUTL::KelvoPointer<Entity> m_emptyEntity;
    bool m_paused = false;
    LaunchOptions m_launchOptions;
    KUTL::Signal<> m_shutdownSignal;
    KUTL::Signal<KUTL::KelvoPointer<Entity>> m_entityCreatedSignal;
    KUTL::Signal<KUTL::KelvoPointer<Entity>> m_entityRemovedSignal;

private:
    void StartNewEntities(float dt);
    void DestroyEntity(const KUTL::KelvoPointer<Entity>& entity);
};

// The process's engine: set by the start-up road right after construction and
// cleared at shutdown.
extern Engine* g_engine;

// The name itself when no entity has it, else the name followed by the
// process-wide counter ("%d"), advanced at every try, until no entity has it.
// The counter starts at 0 and is never reset.
std::string MakeUniqueEntityName(const std::string& name);
extern int g_uniqueEntityNameCounter;

// Seconds between two performance-counter readings.
float SecondsSince(int64_t startTicks);
int64_t CurrentTicks();

// ---- templates ----

template <typename T>
KUTL::KelvoPointer<T> Engine::CreateSystem() {
    KUTL::KelvoPointer<T> system = m_factory.Create(KUTL::MetaOf<T>()->GetName()).template Convert<T>();
    if (!system.Get()) return system;
    system->Initialize();
    RegisterSystem(system);
    return system;
}

template <typename T>
KUTL::KelvoPointer<T> Engine::Create() {
    KUTL::KelvoPointer<T> object = m_factory.Create(KUTL::MetaOf<T>()->GetName()).template DynamicCast<T>();
    if (object.Get()) object->Initialize();
    return object;
}

template <typename T>
KUTL::KelvoPointer<T> Engine::GetSystem() const {
    uint32_t id = 0;
    if (!m_factory.FindTypeId(KUTL::MetaOf<T>()->GetName(), id)) return KUTL::KelvoPointer<T>();
    auto found = m_systemMap.find(id);
    if (found == m_systemMap.end()) return KUTL::KelvoPointer<T>();
    return found->second.template Convert<T>();
}

template <typename T>
KUTL::KelvoPointer<T> EngineInjector::GetSystem() const {
    Engine* engine = m_engine.Get();
    return engine ? engine->GetSystem<T>() : KUTL::KelvoPointer<T>();
}

template <typename T>
KUTL::KelvoPointer<T> ReferenceObject::GetSystem() const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->GetSystem<T>() : KUTL::KelvoPointer<T>();
}

}  // namespace KENG
