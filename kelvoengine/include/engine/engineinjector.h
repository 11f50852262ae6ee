#pragma once
// Context of an engine object: its game, its engine (on a non-owning block) and
// its owning entity (empty outside entities). The engine holds one main
// injector; every entity has its own, which its components share.
//
// The lookup templates are defined in engine/engine.h (GetSystem, CreateEntity,
// FindEntity) and engine/entity.h (GetComponent): include those to use them.

#include <string>

#include "kelvopointer.h"

#include "moduleinterface/enginemoduleinterface.h"

namespace KENG {

class Engine;
class Entity;
class Game;

class EngineInjector {
public:
    // Shares both blocks; the owner starts empty.
    EngineInjector(const KUTL::KelvoPointer<Game>& game, const KUTL::KelvoPointer<Engine>& engine);

    // A new injector sharing the given one's game and engine, owned by entity.
    static KUTL::KelvoPointer<EngineInjector> ForEntity(const EngineInjector& from,
                                                        const KUTL::KelvoPointer<Entity>& entity);

    template <typename T>
    KUTL::KelvoPointer<T> GetSystem() const;
    template <typename T>
    KUTL::KelvoPointer<T> GetComponent() const;
    KUTL::KelvoPointer<Entity> CreateEntity(const std::string& name) const;

    KUTL::KelvoPointer<Game> m_game;
    KUTL::KelvoPointer<Engine> m_engine;
    KUTL::KelvoPointer<Entity> m_owner;
};

}  // namespace KENG
