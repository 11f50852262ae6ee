/*
 * Carries the game and engine pointers through which objects reach the rest of the program.
 * ForEntity copies both into a new injector owned by one entity, and CreateEntity forwards to the
 * engine, giving an empty pointer without one.
 */
#include "engine/engineinjector.h"

#include "engine/engine.h"

namespace KENG {

EngineInjector::EngineInjector(const KUTL::KelvoPointer<Game>& game, const KUTL::KelvoPointer<Engine>& engine)
    : m_game(game), m_engine(engine) {}

KUTL::KelvoPointer<EngineInjector> EngineInjector::ForEntity(const EngineInjector& from,
                                                             const KUTL::KelvoPointer<Entity>& entity) {
    KUTL::KelvoPointer<EngineInjector> injector(new EngineInjector(from.m_game, from.m_engine));
    injector->m_owner = entity;
    return injector;
}

KUTL::KelvoPointer<Entity> EngineInjector::CreateEntity(const std::string& name) const {
    Engine* engine = m_engine.Get();
    return engine ? engine->CreateEntity(name) : KUTL::KelvoPointer<Entity>();
}

}  // namespace KENG
