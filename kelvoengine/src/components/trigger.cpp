/*
 * Passes the collision events it receives on to as many as four entities chosen by name. The three
 * collision handlers differ only in the trigger event they hand to Relay, which looks the names up
 * afresh each time and calls that event on the components of each entity found.
 */
#include "components/trigger.h"

#include <vector>

#include "components/model.h"
#include "engine/engine.h"

namespace KENG {

KUTL::MetaType* Trigger::GetMeta() const { return KUTL::MetaOf<Trigger>(); }

void Trigger::Initialize() {
    if (KUTL::KelvoPointer<Model> model = GetModel(); model.Get()) model->MoveToDebugLayer();
}

void Trigger::OnCollisionEnter(const CollisionInfo& info) { Relay(&Component::OnTriggerEnter, info); }
void Trigger::OnCollisionExit(const CollisionInfo& info) { Relay(&Component::OnTriggerExit, info); }
void Trigger::OnCollisionStay(const CollisionInfo& info) { Relay(&Component::OnTriggerStay, info); }

void Trigger::Relay(void (Component::*event)(const CollisionInfo&), const CollisionInfo& info) {
    Engine* engine = GetEngine();
    if (!engine) return;
    for (const std::string* name : {&triggerable0, &triggerable1, &triggerable2, &triggerable3}) {
        if (name->empty()) continue;
        // The pointer is copied because FindEntity returns a reference into the engine's own
        // containers, and a handler called below may change those by creating entities.
        KUTL::KelvoPointer<Entity> target = engine->FindEntity(*name);
        if (!target.Get()) continue;
        // A snapshot: a handler may add components.
        std::vector<KUTL::KelvoPointer<Component>> components;
        for (const auto& [typeId, component] : target->m_componentMap) components.push_back(component);
        // Get is checked for each call since an earlier handler may have destroyed a component
        // further along in the snapshot; pointers to a destroyed object read empty.
        for (const KUTL::KelvoPointer<Component>& component : components)
            if (Component* c = component.Get()) (c->*event)(info);
    }
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Trigger>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Trigger, triggerable0);
    KUTL_META_MEMBER(meta, KENG::Trigger, triggerable1);
    KUTL_META_MEMBER(meta, KENG::Trigger, triggerable2);
    KUTL_META_MEMBER(meta, KENG::Trigger, triggerable3);
    KUTL_META_MEMBER(meta, KENG::Trigger, delay0);
    KUTL_META_MEMBER(meta, KENG::Trigger, delay1);
    KUTL_META_MEMBER(meta, KENG::Trigger, delay2);
    KUTL_META_MEMBER(meta, KENG::Trigger, delay3);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Trigger, "Trigger")
