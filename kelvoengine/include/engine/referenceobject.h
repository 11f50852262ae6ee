#pragma once
// An engine object that lives inside an engine and reaches the engine, the game
// and its owning entity through its injector. Every accessor gives an empty
// pointer (or null) when the injector is empty or names nothing.
//
// GetSystem, CreateEntity, FindEntity and GetFactory are defined in
// engine/engine.h, GetComponent in engine/entity.h.

#include <string>

#include "engine/engineobject.h"

namespace KENG {

class Engine;
class Entity;
class Factory;

class ReferenceObject : public EngineObject {
public:
    KUTL::MetaType* GetMeta() const override;

    KUTL::KelvoPointer<Entity> GetOwner() const;
    Engine* GetEngine() const;
    template <typename T>
    KUTL::KelvoPointer<T> GetSystem() const;
    template <typename T>
    KUTL::KelvoPointer<T> GetComponent() const;
    KUTL::KelvoPointer<Entity> CreateEntity(const std::string& name) const;
    KUTL::KelvoPointer<Entity>& FindEntity(const std::string& name) const;
    KUTL::KelvoPointer<Factory> GetFactory() const;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::ReferenceObject)

KENG_RUNTIME_INCLUDE_FILE()
