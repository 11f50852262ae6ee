/*
 * Lets an engine object reach its owner, engine and factory through the one pointer m_injector.
 * The getters test that pointer on each call and answer null or an empty pointer while it is
 * unset, so callers must check what they get.
 */
#include "engine/referenceobject.h"

#include "engine/engine.h"

namespace KENG {

KUTL::MetaType* ReferenceObject::GetMeta() const { return KUTL::MetaOf<ReferenceObject>(); }

KUTL::KelvoPointer<Entity> ReferenceObject::GetOwner() const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->m_owner : KUTL::KelvoPointer<Entity>();
}

Engine* ReferenceObject::GetEngine() const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->m_engine.Get() : nullptr;
}

KUTL::KelvoPointer<Entity> ReferenceObject::CreateEntity(const std::string& name) const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->CreateEntity(name) : KUTL::KelvoPointer<Entity>();
}

KUTL::KelvoPointer<Entity>& ReferenceObject::FindEntity(const std::string& name) const {
    static KUTL::KelvoPointer<Entity> s_none;
    Engine* engine = GetEngine();
    if (engine) return engine->FindEntity(name);
    // The method returns a reference, so a miss needs an object that outlives the call. It is
    // emptied on each miss because a caller may have assigned through the reference it got
    // earlier.
    s_none = KUTL::KelvoPointer<Entity>();
    return s_none;
}

KUTL::KelvoPointer<Factory> ReferenceObject::GetFactory() const {
    Engine* engine = GetEngine();
    return engine ? engine->GetFactory() : KUTL::KelvoPointer<Factory>();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::ReferenceObject>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::EngineObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::ReferenceObject, "ReferenceObject")
