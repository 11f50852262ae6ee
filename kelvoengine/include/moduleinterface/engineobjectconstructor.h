#pragma once
// The static registration object of one engine type: makes and destroys its
// instances and keeps the dense list of the live ones (index = the object's
// m_constructionID).

#include <cstdint>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "metatype.h"

#include "engine/engineobject.h"
#include "moduleinterface/enginemoduleinterface.h"
#include "moduleinterface/runtimeincludefiles.h"

namespace KENG {

// One instance of a constructor: the type's record and the raw object.
struct InstanceRecord {
    KUTL::MetaType* m_meta = nullptr;
    EngineObject* m_object = nullptr;
};

class IEngineObjectConstructor {
public:
    virtual ~IEngineObjectConstructor() = default;
    // Makes an instance, enters it in the list and returns its own pointer.
    virtual KUTL::KelvoPointer<EngineObject>& Construct() = 0;
    // Destroys the instance at index; the last one moves into its place.
    virtual void DestroyInstance(uint32_t index) = 0;
    virtual KUTL::KelvoPointer<EngineObject>& AddEmptyInstance() = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetFileName() const = 0;
    // The n-th header of the type's unit, null past the last.
    virtual const char* GetIncludeFile(unsigned index) const = 0;
    // A new empty pointer when index is out of range.
    virtual KUTL::KelvoPointer<EngineObject> GetInstance(uint32_t index) const = 0;
    // Both null when index is out of range.
    virtual InstanceRecord GetInstanceRecord(uint32_t index) const = 0;
    virtual uint32_t GetNumberInstances() const = 0;
    virtual int GetConstructorId() const = 0;
    virtual KUTL::MetaType* GetMeta() const = 0;
    virtual void SetConstructorId(int id) = 0;
};

// Everything but AddEmptyInstance, independent of the concrete type.
class EngineObjectConstructorBase : public IEngineObjectConstructor {
public:
    KUTL::KelvoPointer<EngineObject>& Construct() override;
    void DestroyInstance(uint32_t index) override;
    const char* GetName() const override;
    const char* GetFileName() const override { return m_sourceFile.c_str(); }
    const char* GetIncludeFile(unsigned index) const override;
    KUTL::KelvoPointer<EngineObject> GetInstance(uint32_t index) const override;
    InstanceRecord GetInstanceRecord(uint32_t index) const override;
    uint32_t GetNumberInstances() const override { return static_cast<uint32_t>(m_instances.size()); }
    int GetConstructorId() const override { return m_constructorId; }
    KUTL::MetaType* GetMeta() const override { return m_meta; }
    void SetConstructorId(int id) override { m_constructorId = id; }

protected:
    using Upcast = EngineObject* (*)(void*);
    // registerWithModule false keeps the object out of the module interface
    // (a constructor handed to the Factory by hand).
    EngineObjectConstructorBase(const char* sourceFile, IRuntimeIncludeFileList* includes, KUTL::MetaType* meta,
                                Upcast upcast, bool registerWithModule);

    // Gives the pointed object its index and this constructor.
    void SetInstanceIndex(KUTL::KelvoPointer<EngineObject> object, uint32_t index);

    std::string m_sourceFile;
    IRuntimeIncludeFileList* m_includes;
    KUTL::MetaType* m_meta;
    int m_constructorId = -1;
    std::vector<KUTL::KelvoPointer<EngineObject>> m_instances;

private:
    Upcast m_upcast;
    KUTL::KelvoPointer<EngineObject> m_noInstance;
};

template <typename T>
class EngineObjectConstructor final : public EngineObjectConstructorBase {
    static_assert(std::is_base_of_v<EngineObject, T>, "engine types derive from EngineObject");

public:
    EngineObjectConstructor(IRuntimeIncludeFileList* includes, KUTL::MetaType* meta, bool registerWithModule = true,
                            const char* sourceFile = __builtin_FILE())
        : EngineObjectConstructorBase(sourceFile, includes, meta, &FromCreator, registerWithModule) {}

    KUTL::KelvoPointer<EngineObject>& AddEmptyInstance() override {
        m_instances.emplace_back(KUTL::KelvoPointer<T>());
        return m_instances.back();
    }

private:
    // The creator makes a T; hand it on as its EngineObject base.
    static EngineObject* FromCreator(void* object) { return static_cast<T*>(object); }
};

}  // namespace KENG

// Registers Type under Name in its source file, at global scope: the static
// constructor object (entered in the module interface), then the type's
// metadata record and its RegisterMeta<Type> (which the file defines).
#define KENG_REGISTER_TYPE_AT(Type, Name, level)                                                    \
    KENG_RUNTIME_INCLUDE_CLOSE(level)                                                               \
    namespace {                                                                                     \
    ::KENG::RuntimeIncludeFiles<level - 1> KUTL_META_CONCAT(kengIncludeFiles, level);               \
    ::KENG::EngineObjectConstructor<Type> KUTL_META_CONCAT(kengConstructor, level)(                 \
        &KUTL_META_CONCAT(kengIncludeFiles, level), ::KUTL::MetaOf<Type>(), true, __FILE__);        \
    }                                                                                               \
    KUTL_DEFINE_META(Type, Name)
#define KENG_REGISTER_TYPE_LEVEL(Type, Name, level) KENG_REGISTER_TYPE_AT(Type, Name, level)
#define KENG_REGISTER_ENGINE_TYPE(Type, Name) KENG_REGISTER_TYPE_LEVEL(Type, Name, __COUNTER__)
