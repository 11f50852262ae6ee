/*
 * Holds the systems, the game and the entities, and drives them frame by frame. A new entity waits
 * in m_newEntities until Update starts it and moves it into m_entityMap; removals are queued by
 * name and carried out when the frame ends. Entities, game and systems are destroyed through the
 * factory by object ID, and the destructor does so in that order.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cstdio>

#include "win32/timer.h"

#include "components/transform.h"
#include "systems/audio.h"
#include "systems/editor.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"

namespace KENG {

Engine* g_engine = nullptr;
int g_uniqueEntityNameCounter = 0;

namespace {

// Ticks per second. It stays 1 until an Engine is constructed, so SecondsSince returns plain ticks
// before that.
int64_t g_counterFrequency = 1;

template <typename T>
void SetUpSystem(Engine& engine, const char* label) {
    std::printf("Setting up %s system...", label);
    // The label has no line break, so without a flush it might not appear until the setup is over.
    std::fflush(stdout);
    const int64_t start = CurrentTicks();
    engine.CreateSystem<T>();
    std::printf("Done! %f seconds\n", SecondsSince(start));
}

}  // namespace

int64_t CurrentTicks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

float SecondsSince(int64_t startTicks) {
    // The subtraction is done in integers and the division in double, so large counter values lose
    // no precision: 5,000,000 ticks at 10,000,000 per second give 0.5.
    return static_cast<float>(static_cast<double>(CurrentTicks() - startTicks) / static_cast<double>(g_counterFrequency));
}

Engine::Engine() : m_runtimeObjectSystem(&m_factory) {
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) g_counterFrequency = frequency.QuadPart;
    std::printf("Engine Created.\n");
}

Engine::~Engine() {
    // Listeners are told first, while entities, game and systems still exist.
    m_shutdownSignal.Invoke();
    std::fprintf(stderr, "Engine Shutdown Commencing!\n");
    RemoveAllEntities();
    // Entities created since the last frame began are destroyed too (their
    // components shut down), not left behind.
    std::vector<KUTL::KelvoPointer<Entity>> queued;
    // Swapping empties the member first, so an entity created by a removal listener cannot disturb
    // the loop.
    queued.swap(m_newEntities);
    for (const KUTL::KelvoPointer<Entity>& entity : queued) DestroyEntity(entity);

    if (Game* game = m_game.Get()) {
        game->Shutdown();
        std::fprintf(stderr, "Destroying game...");
        m_factory.DestroyObject(game->m_objectID);
        std::fprintf(stderr, "Done!\n");
    }

    const unsigned total = static_cast<unsigned>(m_systemList.size());
    unsigned count = 0;
    // Systems go after the entities and the game, whose shutdown may still need them.
    for (const KUTL::KelvoPointer<System>& pointer : m_systemList) {
        System* system = pointer.Get();
        const std::string name = system ? system->GetMeta()->GetName() : std::string();
        std::fprintf(stderr, "\rRemoving %s system (%u of %u).", name.c_str(), count, total);
        if (system) system->Shutdown();
        std::fprintf(stderr, ".");
        if (system) m_factory.DestroyObject(system->m_objectID);
        std::fprintf(stderr, ".");
        ++count;
    }
    m_systemList.clear();
    m_systemMap.clear();
    // Objects the Factory made that nobody destroyed (made with Create<T>,
    // or orphaned) go before the Factory itself.
    std::vector<uint32_t> remaining;
    // The IDs are copied out because destroying an object changes the set of live objects; sorting
    // them makes the order of destruction predictable.
    for (const auto& [id, object] : m_factory.m_liveObjects) remaining.push_back(id);
    std::sort(remaining.begin(), remaining.end());
    for (uint32_t id : remaining) m_factory.DestroyObject(id);
    m_mainInjector = KUTL::KelvoPointer<EngineInjector>();
    std::fprintf(stderr, "Done!\nEngine Shutdown Complete!\n");
}

// The order matters: Update runs the last two systems after the entities, here Audio and Graphics.
// A system that must run before the entities belongs above them.
void Engine::SetupSystems() {
    SetUpSystem<Input>(*this, "Input");
    SetUpSystem<Physics>(*this, "Physics");
    SetUpSystem<Editor>(*this, "Editor");
    SetUpSystem<Audio>(*this, "Audio");
    SetUpSystem<Graphics>(*this, "Graphics");
}

void Engine::RegisterSystem(const KUTL::KelvoPointer<System>& system) {
    System* raw = system.Get();
    if (!raw) return;
    uint32_t id = 0;
    // A type unknown to the factory is left out of the map but still enters the list, so it is
    // updated and shut down like the others. For a second system of the same type the map keeps
    // the first.
    if (m_factory.FindTypeId(raw->GetMeta()->GetName(), id)) m_systemMap.emplace(id, system);
    m_systemList.push_back(system);
}

void Engine::Inject(KUTL::KelvoPointer<EngineObject> object) {
    if (EngineObject* raw = object.Get()) raw->m_injector = m_mainInjector;
}

KUTL::KelvoPointer<Factory> Engine::GetFactory() const {
    return KUTL::KelvoPointer<Factory>(const_cast<Factory*>(&m_factory), false);
}

// Refills one shared list, so the next call overwrites what an earlier caller still refers to.
// Entities that have not started yet are not included.
std::vector<KUTL::KelvoPointer<Entity>>& Engine::GetEntities() {
    m_entityList.clear();
    for (const auto& [name, entity] : m_entityMap) m_entityList.push_back(entity);
    return m_entityList;
}

// The entity is only queued here, though FindEntity can already see it. A name in use is not
// rejected now; StartNewEntities settles that.
KUTL::KelvoPointer<Entity> Engine::CreateEntity(const std::string& name) {
    KUTL::KelvoPointer<Entity> entity = m_factory.Create("Entity").DynamicCast<Entity>();
    Entity* raw = entity.Get();
    if (!raw) return entity;
    raw->m_objectName = name;
    raw->m_name = name;
    m_newEntities.push_back(entity);
    if (EngineInjector* main = m_mainInjector.Get())
        raw->m_injector = EngineInjector::ForEntity(*main, entity);
    else
        raw->m_injector = EngineInjector::ForEntity(EngineInjector(KUTL::KelvoPointer<Game>(), KUTL::KelvoPointer<Engine>(this, false)), entity);
    // Added before the signal, so listeners find a Transform on the entity.
    raw->AddComponent<Transform>();
    m_entityCreatedSignal.Invoke(entity);
    return entity;
}

// Started entities take precedence over queued ones of the same name. The result is a reference
// into a container, or to the shared empty pointer when nothing matches, so copy it before
// creating or removing entities.
KUTL::KelvoPointer<Entity>& Engine::FindEntity(const std::string& name) {
    auto found = m_entityMap.find(name);
    if (found != m_entityMap.end()) return found->second;
    for (KUTL::KelvoPointer<Entity>& entity : m_newEntities)
        if (entity.Get() && entity->m_name == name) return entity;
    return m_emptyEntity;
}

// Just queues the name, so that an entity may ask for removal while Update is walking the map.
void Engine::RemoveEntity(const std::string& name) { m_removalList.push_back(name); }

KUTL::KelvoPointer<Entity> Engine::CreateEntityFromArchetype(const KUTL::KelvoPointer<Entity>& archetype,
                                                             const std::string& name) {
    // A copy: the archetype may be a reference into the new-entity queue,
    // which CreateEntity grows.
    const KUTL::KelvoPointer<Entity> source = archetype;
    // An empty name asks for a generated one. An empty archetype still yields a new entity, with
    // nothing copied into it.
    const std::string entityName = name.empty() ? MakeUniqueEntityName("UniqueName_") : name;
    KUTL::KelvoPointer<Entity> entity = CreateEntity(entityName);
    if (Entity* from = source.Get()) from->CopyComponentsFrom(entity);
    return entity;
}

void Engine::RemoveAllEntities() {
    std::printf("Removing %u entities...\n", static_cast<unsigned>(m_entityMap.size()));
    for (const auto& [name, entity] : m_entityMap) {
        // Signalled before destruction, so listeners receive an entity that is still alive.
        m_entityRemovedSignal.Invoke(entity);
        if (Entity* raw = entity.Get()) m_factory.DestroyObject(raw->m_objectID);
    }
    m_entityMap.clear();
    m_removalList.clear();
}

void Engine::FlushRemovals() {
    for (const std::string& name : m_removalList) {
        auto found = m_entityMap.find(name);
        // A name queued twice is already gone the second time. A request for an entity that has
        // not started finds nothing here and is dropped with the rest of the list.
        if (found == m_entityMap.end()) continue;
        KUTL::KelvoPointer<Entity> entity = found->second;
        m_entityRemovedSignal.Invoke(entity);
        if (Entity* raw = entity.Get()) m_factory.DestroyObject(raw->m_objectID);
        m_entityMap.erase(name);
    }
    m_removalList.clear();
}

void Engine::DestroyEntity(const KUTL::KelvoPointer<Entity>& entity) {
    Entity* raw = entity.Get();
    if (!raw) return;
    m_entityRemovedSignal.Invoke(entity);
    m_factory.DestroyObject(raw->m_objectID);
}

void Engine::StartNewEntities(float dt) {
    // Entities created while these start wait for the next frame.
    std::vector<KUTL::KelvoPointer<Entity>> starting;
    starting.swap(m_newEntities);
    for (const KUTL::KelvoPointer<Entity>& entity : starting) {
        Entity* raw = entity.Get();
        if (!raw) continue;
        // During Start the entity is in neither the queue nor the map, so FindEntity cannot find
        // it by name. The map key is read afterwards, so a name changed in Start is the one that
        // counts.
        raw->Start(dt);
        if (!m_entityMap.emplace(raw->m_name, entity).second) {
            // The name is taken: the newcomer could never be updated, found
            // or removed, so it is destroyed now.
            std::fprintf(stderr, "Warning: an entity named \"%s\" exists already; the new one is destroyed.\n",
                         raw->m_name.c_str());
            DestroyEntity(entity);
        }
    }
}

void Engine::Update(float dt) {
    // A pause stops time, not the frame: the steps below still run, with a dt of 0.
    if (m_paused) dt = 0.0f;
    if (Game* game = m_game.Get()) {
        if (!game->m_pendingLevel.empty()) {
            game->LoadLevel();
            // The frame that loads a level also passes no time to the entities.
            dt = 0.0f;
        }
    }
    m_runtimeObjectSystem.Update(dt);
    StartNewEntities(dt);

    const size_t systemCount = m_systemList.size();
    // With five systems firstGroup is 3: three run before the game and the entities, two after
    // them. With two or fewer it is 0 and all of them run after.
    const size_t firstGroup = systemCount > 2 ? systemCount - 2 : 0;
    auto lastSystems = m_systemList.begin();
    std::advance(lastSystems, static_cast<std::ptrdiff_t>(firstGroup));

    // Runs one step for everything in a fixed order: leading systems, game, entities, last two
    // systems. Each step finishes for all of them before the next begins.
    auto pass = [&](void (EngineObject::*step)(float), bool late) {
        for (auto it = m_systemList.begin(); it != lastSystems; ++it)
            if (System* s = it->Get()) (s->*step)(dt);
        if (Game* game = m_game.Get()) (game->*step)(dt);
        for (auto& [name, entity] : m_entityMap)
            if (Entity* e = entity.Get()) (e->*step)(dt);
        // A separate loop, so each LateUpdate sees the finished PostUpdate of all entities, and
        // the last two systems see the result.
        if (late) {
            for (auto& [name, entity] : m_entityMap)
                if (Entity* e = entity.Get()) e->LateUpdate(dt);
        }
        for (auto it = lastSystems; it != m_systemList.end(); ++it)
            if (System* s = it->Get()) (s->*step)(dt);
    };
    pass(&EngineObject::PreUpdate, false);
    pass(&EngineObject::Update, false);
    pass(&EngineObject::PostUpdate, true);

    // Done after all passes, so an entity removed during the frame still completes it.
    FlushRemovals();
}

// Returns the name unchanged if it is free or there is no engine. Otherwise it appends a counter
// shared by all names: with "Box" taken and the counter at 7 it tries "Box7", then "Box8", until
// one is free.
std::string MakeUniqueEntityName(const std::string& name) {
    Engine* engine = g_engine;
    if (!engine || !engine->FindEntity(name).Get()) return name;
    char digits[64];
    std::string candidate;
    do {
        std::snprintf(digits, sizeof digits, "%d", g_uniqueEntityNameCounter);
        ++g_uniqueEntityNameCounter;
        candidate = name + digits;
    } while (engine->FindEntity(candidate).Get());
    return candidate;
}

}  // namespace KENG
