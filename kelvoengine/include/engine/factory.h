#pragma once
// Numbers the registered engine types, creates engine objects by type name or
// type id with a unique object id and the engine's main injector, keeps the
// live objects by id and destroys them by id. Constructors for types it knows
// already replace every live object of those types by a new one that carries
// the old object's members over.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvopointer.h"
#include "kelvosignal.h"

#include "engine/callprotector.h"
#include "engine/system.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

class Factory : public System {
public:
    using ConstructorList = std::vector<IEngineObjectConstructor*>;

    Factory();
    ~Factory() override;
    KUTL::MetaType* GetMeta() const override;

    // An empty pointer for a name that is not registered. Does not Initialize.
    KUTL::KelvoPointer<EngineObject> Create(const std::string& typeName);
    // The object made by T's registered type name, as a T.
    template <typename T>
    KUTL::KelvoPointer<T> Create() {
        return Create(KUTL::MetaOf<T>()->GetName()).template DynamicCast<T>();
    }
    KUTL::KelvoPointer<EngineObject> CreateById(uint32_t typeId);
    // Gives the object the next object id that is not live.
    void AssignObjectId(KUTL::KelvoPointer<EngineObject> object);
    // Destroys a live object; unknown ids, and entries whose object is gone
    // already, change nothing.
    void DestroyObject(uint32_t objectId);

    // The records of every registered type that IsA typeName, without the
    // record of typeName itself.
    std::vector<KUTL::MetaType*> GetDerivedTypes(const std::string& typeName) const;
    // The type id of a registered name; false (and no change) for others.
    bool FindTypeId(const std::string& typeName, uint32_t& typeId) const;
    // The constructor of a registered name, else null.
    IEngineObjectConstructor* FindConstructor(const std::string& typeName) const;
    const ConstructorList& GetConstructors() const { return m_constructors; }

    // The live object of an id, else an empty pointer.
    KUTL::KelvoPointer<EngineObject> FindObject(uint32_t objectId) const;
    size_t GetNumberLiveObjects() const { return m_liveObjects.size(); }

    // Takes new and rebuilt constructors (see OnConstructorsAdded).
    void AddConstructors(ConstructorList* constructors);
    void OnConstructorsAdded(ConstructorList* constructors);

    std::map<std::string, std::vector<KUTL::KelvoPointer<EngineObject>>> m_instanceLists;
    ConstructorList m_constructors;
    std::unordered_map<std::string, uint32_t> m_typeIds;
    CallProtector m_swapGuard;
    KUTL::Signal<> m_constructorsChanged;
    std::unordered_map<uint32_t, KUTL::KelvoPointer<EngineObject>> m_liveObjects;
    ConstructorList* m_incoming = nullptr;
    int m_phase = 0;
};

// Copies the members of source into target by the target's metadata (bases
// first, members matched by name and size): strings assigned, other plain data
// copied byte for byte, registered classes member by member, containers
// (vectors, maps, fixed arrays) through their copy-serializable callback;
// members without a type record, or whose size changed, are passed over.
void CopyMembersByMeta(const InstanceRecord& target, const InstanceRecord& source);

}  // namespace KENG

KUTL_DECLARE_META(KENG::Factory)

KENG_RUNTIME_INCLUDE_FILE()
