/*
 * Implements an object that holds a list of components and passes the frame's phases on to them.
 * Components live in two tables with the same pointers: m_componentVector gives the order for
 * updates, saving and teardown, and m_componentMap finds one by type id. AttachComponent fills
 * both and does no setup of its own, so callers give the component its injector and initialize it
 * first. Type ids and new objects come from the engine's factory, reached through the injector;
 * without an engine no type id can be resolved and nothing can be created.
 */
#include "engine/entity.h"

#include <algorithm>

#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/factory.h"

namespace KENG {

namespace {

// A name's position in this table is its rank. The update phases walk the sorted vector forwards
// and the destructor walks it backwards, so moving a name changes run order and teardown order as
// well as the order in saved files.
constexpr const char* kComponentOrder[] = {
    "Transform",    "Model",           "Body",        "VeyCheckPoint",  "FinishLine",         "EnvironmentVolume",
    "JumpPad",      "PointLight",      "KillBox",     "Decal",          "Rail",               "Creature",
    "Emitter",      "Destructible",    "Ship",        "ShipMovement",   "ShipEffects",        "Dust",
    "ShipAudio",    "MissileLauncher", "Listener",    "HUD",            "ParticleSystem",     "Trigger",
    "Translation",  "EnvironmentEffects", "PushBox",  "Sprite",         "FinaleTrigger",
};

// An object without a type record gives an empty name, which matches no entry of the table above.
std::string TypeNameOf(const EngineObject& object) {
    KUTL::MetaType* meta = object.GetMeta();
    return meta ? meta->GetName() : std::string();
}

}  // namespace

int ComponentOrderIndex(const std::string& typeName) {
    for (size_t i = 0; i < std::size(kComponentOrder); ++i)
        if (typeName == kComponentOrder[i]) return static_cast<int>(i);
    // An unlisted type ranks below Transform, which has 0, so unlisted components sort to the
    // front.
    return -1;
}

KUTL::MetaType* Entity::GetMeta() const { return KUTL::MetaOf<Entity>(); }

Entity::~Entity() {
    // The block is emptied before the destructor runs; while the components
    // shut down they still reach this entity through their injector, so the
    // block shows it again (without owning it) until they are gone.
    KUTL::ReferenceCountBase* block = m_self.GetReferenceCount();
    // Remembered so that the end of the destructor undoes just what is done here; a block that
    // still shows the entity is left alone.
    const bool reshow = block->Get() == nullptr;
    if (reshow) block->Exchange(static_cast<void*>(static_cast<EngineObject*>(this)), 0, nullptr, nullptr);

    Factory* factory = GetEntityFactory();
    // Back to front: with three components the indices run 2, 1, 0, so a component shuts down
    // before those ahead of it in the order.
    for (size_t i = m_componentVector.size(); i-- > 0;) {
        Component* component = m_componentVector[i].Get();
        if (!component) continue;
        component->Shutdown();
        // Destroying by id is right only if the table still maps that id to this very object.
        // Otherwise the component's own constructor releases it by its construction id.
        if (factory && factory->FindObject(component->m_objectID).Get() == component)
            factory->DestroyObject(component->m_objectID);
        else if (component->m_constructor)
            component->m_constructor->DestroyInstance(component->m_constructionID);
    }
    m_componentMap.clear();
    m_componentVector.clear();
    if (reshow) block->Exchange(static_cast<void*>(nullptr), 0, nullptr, nullptr);
}

void Entity::Start(float dt) {
    // The count is taken once, so a component attached during the pass is not visited by it.
    // Indexing, unlike iterators, survives the reallocation such a push_back can cause. The phases
    // below rely on the same two points.
    for (size_t i = 0, n = m_componentVector.size(); i < n; ++i)
        if (Component* c = m_componentVector[i].Get()) c->Start(dt);
}

void Entity::PreUpdate(float dt) {
    for (size_t i = 0, n = m_componentVector.size(); i < n; ++i)
        if (Component* c = m_componentVector[i].Get()) c->PreUpdate(dt);
}

void Entity::Update(float dt) {
    for (size_t i = 0, n = m_componentVector.size(); i < n; ++i)
        if (Component* c = m_componentVector[i].Get()) c->Update(dt);
}

void Entity::PostUpdate(float dt) {
    for (size_t i = 0, n = m_componentVector.size(); i < n; ++i)
        if (Component* c = m_componentVector[i].Get()) c->PostUpdate(dt);
}

void Entity::LateUpdate(float dt) {
    for (size_t i = 0, n = m_componentVector.size(); i < n; ++i)
        if (Component* c = m_componentVector[i].Get()) c->LateUpdate(dt);
}

void Entity::AttachComponent(const KUTL::KelvoPointer<Component>& component) {
    if (!component.Get()) return;
    uint32_t id = 0;
    // emplace keeps an existing entry: with two components of one type both are updated and saved,
    // but the lookup by type id returns the first. A type the factory does not know goes into the
    // vector alone.
    if (FindTypeId(TypeNameOf(*component.Get()), id)) m_componentMap.emplace(id, component);
    m_componentVector.push_back(component);
}

KUTL::KelvoPointer<Component> Entity::GetComponentByTypeId(uint32_t typeId) const {
    auto found = m_componentMap.find(typeId);
    if (found == m_componentMap.end()) return KUTL::KelvoPointer<Component>();
    return found->second;
}

KUTL::KelvoPointer<Transform> Entity::GetTransform() const { return GetComponent<Transform>(); }
KUTL::KelvoPointer<Model> Entity::GetModel() const { return GetComponent<Model>(); }
KUTL::KelvoPointer<Body> Entity::GetBody() const { return GetComponent<Body>(); }
KUTL::KelvoPointer<Camera> Entity::GetCamera() const { return GetComponent<Camera>(); }

void Entity::AddTag(const std::string& tag) {
    if (!HasTag(tag)) m_tagList.push_back(tag);
}

bool Entity::HasTag(const std::string& tag) const {
    return std::find(m_tagList.begin(), m_tagList.end(), tag) != m_tagList.end();
}

void Entity::SortComponents() {
    // Entities with this tag keep their components in the order of attachment.
    if (HasTag("noserialize")) return;
    // Stable, so components of equal rank keep their relative order. For example Body (2), Camera
    // (-1), Transform (0) becomes Camera, Transform, Body.
    std::stable_sort(m_componentVector.begin(), m_componentVector.end(),
                     [](const KUTL::KelvoPointer<Component>& a, const KUTL::KelvoPointer<Component>& b) {
                         const int ia = a.Get() ? ComponentOrderIndex(TypeNameOf(*a.Get())) : -1;
                         const int ib = b.Get() ? ComponentOrderIndex(TypeNameOf(*b.Get())) : -1;
                         return ia < ib;
                     });
}

void Entity::SerializeComponents(KUTL::ISerializer& serializer) {
    // This reorders the live vector, not a copy, so saving can also change the order of later
    // updates.
    SortComponents();
    for (const KUTL::KelvoPointer<Component>& pointer : m_componentVector) {
        Component* component = pointer.Get();
        if (!component) continue;
        KUTL::MetaType* meta = component->GetMeta();
        const std::string name = meta->GetName();
        // The group carries the type name, which Game::LoadLevelEntities reads back to choose the
        // constructor.
        serializer.BeginGroup(name.c_str(), name.c_str(), nullptr, component);
        meta->Serialize(component, serializer);
        serializer.EndGroup();
    }
}

void Entity::CopyComponentsFrom(const KUTL::KelvoPointer<Entity>& target) const {
    Entity* to = target.Get();
    if (!to || to == this) return;
    // A snapshot: copying into a target that shares components must not walk
    // a list that grows.
    const std::vector<KUTL::KelvoPointer<Component>> components = m_componentVector;
    for (const KUTL::KelvoPointer<Component>& pointer : components) {
        Component* source = pointer.Get();
        if (!source) continue;
        KUTL::MetaType* meta = source->GetMeta();
        // The target's own Transform is overwritten in place instead of a second one being added.
        if (meta->GetName() == "Transform") {
            KUTL::KelvoPointer<Transform> transform = to->GetTransform();
            if (transform.Get()) meta->CopySerializableMembers(transform.Get(), source, meta);
            continue;
        }
        // Created by the target's factory, not this entity's. The members and the injector are set
        // before Initialize so that it can work with them, and attaching comes last.
        KUTL::KelvoPointer<Component> copy = to->CreateObject(meta->GetName()).DynamicCast<Component>();
        if (!copy.Get()) continue;
        copy->GetMeta()->CopySerializableMembers(copy.Get(), source, meta);
        copy->m_injector = to->m_injector;
        copy->Initialize();
        to->AttachComponent(copy);
    }
    // Replaces the target's tags; the two lists are not merged.
    to->m_tagList = m_tagList;
}

// The result points into the engine, which keeps ownership. It is null when the injector or its
// engine is missing, and callers must check for that.
Factory* Entity::GetEntityFactory() const {
    EngineInjector* injector = m_injector.Get();
    Engine* engine = injector ? injector->m_engine.Get() : nullptr;
    return engine ? &engine->m_factory : nullptr;
}

bool Entity::FindTypeId(const std::string& typeName, uint32_t& typeId) const {
    Factory* factory = GetEntityFactory();
    return factory && factory->FindTypeId(typeName, typeId);
}

KUTL::KelvoPointer<EngineObject> Entity::CreateObject(const std::string& typeName) const {
    Factory* factory = GetEntityFactory();
    return factory ? factory->Create(typeName) : KUTL::KelvoPointer<EngineObject>();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Entity>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    KUTL_META_MEMBER(meta, KENG::Entity, m_name);
    KUTL_META_MEMBER(meta, KENG::Entity, m_archtype);
    // SerializeComponents writes the components one by one, so both tables stay out of the
    // entity's own member data.
    KUTL_META_MEMBER(meta, KENG::Entity, m_componentMap)->m_serializable = false;
    KUTL_META_MEMBER(meta, KENG::Entity, m_componentVector)->m_serializable = false;
    KUTL_META_MEMBER(meta, KENG::Entity, m_tagList);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Entity, "Entity")
