#pragma once
// Root of every object the engine makes by type name. An engine object owns a
// control block for itself (m_self) and keeps one reference to it, so dropping
// pointers never deletes it: the Factory destroys it by object id, and every
// pointer still held then reads as empty.

#include <cstdint>
#include <string>

#include "kelvopointer.h"
#include "registermeta.h"

#include "moduleinterface/enginemoduleinterface.h"

namespace KENG {

class IEngineObjectConstructor;
class EngineInjector;

class EngineObject {
public:
    EngineObject();
    // Copies every member: the copy shares the source's block and injector.
    EngineObject(const EngineObject& other) = default;
    EngineObject& operator=(const EngineObject& other) = default;
    virtual ~EngineObject();

    virtual void Initialize() {}
    virtual void Start(float dt) { (void)dt; }
    virtual void PreUpdate(float dt) { (void)dt; }
    virtual void Update(float dt) { (void)dt; }
    virtual void PostUpdate(float dt) { (void)dt; }
    // Given by the engine to entities only, after every entity's PostUpdate.
    virtual void LateUpdate(float dt) { (void)dt; }
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual KUTL::MetaType* GetMeta() const;

    // Own control block: object = this, owns flag 1, one reference held here.
    KUTL::KelvoPointer<EngineObject> m_self;
    std::string m_objectName;
    uint32_t m_objectID = 0;
    // Index in the instance list of m_constructor.
    uint32_t m_constructionID = 0;
    bool m_replaced = false;
    IEngineObjectConstructor* m_constructor = nullptr;
    KUTL::KelvoPointer<EngineInjector> m_injector;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::EngineObject)

KENG_RUNTIME_INCLUDE_FILE()
