#pragma once
// A named container of components. Every pass the entity receives is handed to
// its components in the order of its component list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "iserializer.h"
#include "kelvopointer.h"

#include "engine/component.h"
#include "engine/engineinjector.h"
#include "engine/referenceobject.h"

namespace KENG {

class Factory;

// Position of a component type in the fixed save and load order, -1 outside it.
int ComponentOrderIndex(const std::string& typeName);

class Entity : public ReferenceObject {
public:
    ~Entity() override;
    KUTL::MetaType* GetMeta() const override;

    void Start(float dt) override;
    void PreUpdate(float dt) override;
    void Update(float dt) override;
    void PostUpdate(float dt) override;
    void LateUpdate(float dt) override;

    // Files an already created component under its type id (the first of a
    // type keeps the entry) and appends it to the update list.
    void AttachComponent(const KUTL::KelvoPointer<Component>& component);
    KUTL::KelvoPointer<Component> GetComponentByTypeId(uint32_t typeId) const;
    // The component of exactly T's type, else the first whose class derives
    // from T, else empty.
    template <typename T>
    KUTL::KelvoPointer<T> GetComponent() const;
    // Created through the Factory, given this entity's injector, initialized
    // and attached; empty when T cannot be created.
    template <typename T>
    KUTL::KelvoPointer<T> AddComponent();

    KUTL::KelvoPointer<Transform> GetTransform() const;
    KUTL::KelvoPointer<Model> GetModel() const;
    KUTL::KelvoPointer<Body> GetBody() const;
    KUTL::KelvoPointer<Camera> GetCamera() const;

    void AddTag(const std::string& tag);
    bool HasTag(const std::string& tag) const;

    // Stable sort into the fixed component order; nothing for "noserialize".
    void SortComponents();
    // Sorts, then writes each component as a group named and typed by its
    // type name.
    void SerializeComponents(KUTL::ISerializer& serializer);
    // Copies this (archetype) entity's components and tags into target.
    void CopyComponentsFrom(const KUTL::KelvoPointer<Entity>& target) const;

    // The Factory reached through the injector, else null.
    Factory* GetEntityFactory() const;

    std::map<uint32_t, KUTL::KelvoPointer<Component>> m_componentMap;
    std::vector<KUTL::KelvoPointer<Component>> m_componentVector;
    std::string m_name;
    std::string m_archtype;
    std::vector<std::string> m_tagList;

private:
    bool FindTypeId(const std::string& typeName, uint32_t& typeId) const;
    KUTL::KelvoPointer<EngineObject> CreateObject(const std::string& typeName) const;
};

// ---- templates ----

template <typename T>
KUTL::KelvoPointer<T> Entity::GetComponent() const {
    uint32_t id = 0;
    if (FindTypeId(KUTL::MetaOf<T>()->GetName(), id)) {
        KUTL::KelvoPointer<Component> exact = GetComponentByTypeId(id);
        if (exact.Get()) return exact.Convert<T>();
    }
    for (const KUTL::KelvoPointer<Component>& component : m_componentVector) {
        if (component.Get() && dynamic_cast<T*>(component.Get())) return component.DynamicCast<T>();
    }
    return KUTL::KelvoPointer<T>();
}

template <typename T>
KUTL::KelvoPointer<T> Entity::AddComponent() {
    KUTL::KelvoPointer<T> component = CreateObject(KUTL::MetaOf<T>()->GetName()).template DynamicCast<T>();
    if (!component.Get()) return component;
    component->m_injector = m_injector;
    component->Initialize();
    AttachComponent(component);
    return component;
}

template <typename T>
KUTL::KelvoPointer<T> EngineInjector::GetComponent() const {
    Entity* owner = m_owner.Get();
    return owner ? owner->GetComponent<T>() : KUTL::KelvoPointer<T>();
}

template <typename T>
KUTL::KelvoPointer<T> ReferenceObject::GetComponent() const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->GetComponent<T>() : KUTL::KelvoPointer<T>();
}

}  // namespace KENG

KUTL_DECLARE_META(KENG::Entity)

KENG_RUNTIME_INCLUDE_FILE()
