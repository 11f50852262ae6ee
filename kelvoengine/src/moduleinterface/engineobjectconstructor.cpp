/*
 * Creates objects of one registered type and tracks them in a gapless list, with each object
 * storing its slot and its constructor. Construct appends, while DestroyInstance fills the hole
 * with the last entry and renumbers it, so an index may mean another object after a destroy.
 * Lookups past the end give an empty pointer or record.
 */
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::KelvoPointer<EngineObject>& EngineObjectConstructorBase::Construct() {
    void* raw = (m_meta && m_meta->GetCreator()) ? m_meta->GetCreator()->New() : nullptr;
    if (!raw) {
        // The method returns a reference, so the empty result needs a member to live in; it is
        // reset each time in case a caller assigned to it.
        m_noInstance = KUTL::KelvoPointer<EngineObject>();
        return m_noInstance;
    }
    EngineObject* object = m_upcast(raw);
    SetInstanceIndex(object->m_self, static_cast<uint32_t>(m_instances.size()));
    m_instances.push_back(object->m_self);
    return object->m_self;
}

void EngineObjectConstructorBase::DestroyInstance(uint32_t index) {
    if (index >= m_instances.size()) return;
    m_instances[index].GetReferenceCount()->Release();
    const size_t last = m_instances.size() - 1;
    if (index != last && m_instances[last].GetReferenceCount() != m_instances[index].GetReferenceCount()) {
        // With 5 instances, destroying index 1 moves entry 4 into slot 1 and stores 1 as its
        // m_constructionID.
        m_instances[index] = m_instances[last];
        SetInstanceIndex(m_instances[index], index);
    }
    m_instances.pop_back();
}

const char* EngineObjectConstructorBase::GetName() const { return m_meta ? m_meta->GetName().c_str() : ""; }

const char* EngineObjectConstructorBase::GetIncludeFile(unsigned index) const {
    return m_includes ? m_includes->GetIncludeFile(index) : nullptr;
}

KUTL::KelvoPointer<EngineObject> EngineObjectConstructorBase::GetInstance(uint32_t index) const {
    if (index >= m_instances.size()) return KUTL::KelvoPointer<EngineObject>();
    return m_instances[index];
}

InstanceRecord EngineObjectConstructorBase::GetInstanceRecord(uint32_t index) const {
    InstanceRecord record;
    if (index >= m_instances.size()) return record;
    record.m_meta = m_meta;
    record.m_object = m_instances[index].Get();
    return record;
}

void EngineObjectConstructorBase::SetInstanceIndex(KUTL::KelvoPointer<EngineObject> object, uint32_t index) {
    EngineObject* raw = object.Get();
    if (!raw) return;
    raw->m_constructionID = index;
    raw->m_constructor = this;
}

}  // namespace KENG
