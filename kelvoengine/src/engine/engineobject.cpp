#include "engine/engineobject.h"

#include "engine/engineinjector.h"

namespace KENG {

EngineObject::EngineObject() : m_self(this) {}

EngineObject::~EngineObject() {
    // Destroyed other than through its own block (an object held by value, or
    // deleted directly): empty the block first so that nothing deletes this
    // object a second time and every pointer to it reads empty. Through
    // Release the block is already empty here.
    KUTL::ReferenceCountBase* block = m_self.GetReferenceCount();
    if (block->Get() == this) block->Exchange(static_cast<void*>(nullptr), 0, nullptr, nullptr);
}

KUTL::MetaType* EngineObject::GetMeta() const { return KUTL::MetaOf<EngineObject>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::EngineObject>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, KENG::EngineObject, m_objectName);
    KUTL_META_MEMBER(meta, KENG::EngineObject, m_objectID)->m_serializable = false;
    KUTL_META_MEMBER(meta, KENG::EngineObject, m_constructionID)->m_serializable = false;
}
KUTL_DEFINE_META(KENG::EngineObject, "EngineObject")
