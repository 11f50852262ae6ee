/*
 * Creates, tracks and destroys engine objects by type name, and swaps the constructors behind
 * living objects when new ones arrive. A name leads through m_typeIds to an id, which is the index
 * of its constructor in m_constructors, while m_liveObjects maps object ids to objects.
 * AddConstructors runs OnConstructorsAdded under a guard: new instances are built beside the old
 * ones, members are copied across by name, the old ones are retired and the tables are then
 * redirected. The change signal fires after that.
 */
#include "engine/factory.h"

#include <cstring>

#include "delegate.h"

namespace KENG {

namespace {

// Shared by every Factory of the process.
uint32_t g_nextObjectId = 0;

bool IsContainer(const KUTL::MetaMember& member) {
    return member.m_hint == "vector" || member.m_hint == "map" || (member.m_flags & KUTL::MetaMember::kArray) != 0;
}

// Members are paired by name, so a member that moved from offset 16 to 24 is read at 16 and
// written at 24. One the source type lacks keeps the value the target was constructed with.
void CopyMembers(const KUTL::MetaType& targetType, char* target, const KUTL::MetaType& sourceType, char* source) {
    // The object pointers are passed on unchanged, so the offsets of base members must count from
    // the start of the whole object.
    for (KUTL::MetaType* base : targetType.GetBases()) CopyMembers(*base, target, *base, source);

    for (const auto& [name, targetMember] : targetType.GetMembers()) {
        const KUTL::MetaMember* sourceMember = sourceType.FindMember(name);
        if (!sourceMember) continue;
        // A member whose size changed cannot be copied over (reading the old
        // one by the new size would run past it).
        if (targetMember->m_size != sourceMember->m_size) continue;
        char* from = source + sourceMember->m_offset;
        char* to = target + targetMember->m_offset;

        if (IsContainer(*targetMember)) {
            // The member record describes the element type: never copy the
            // container itself as if it were one.
            if (targetMember->m_copySerializable && from != to)
                targetMember->m_copySerializable(to, from, targetMember, sourceMember);
            continue;
        }
        const KUTL::MetaType* type = targetMember->m_type;
        if (!type) continue;
        if (type->IsPlainData()) {
            // A string counts as plain data here but owns memory, so it is assigned; a byte copy
            // would leave two strings sharing one buffer.
            if (type->GetName() == "string") {
                if (from != to) *reinterpret_cast<std::string*>(to) = *reinterpret_cast<const std::string*>(from);
            } else if (from != to) {
                std::memcpy(to, from, static_cast<size_t>(type->GetSize()));
            }
        } else {
            // A nested type is walked with the new record on both sides; the size check above has
            // already turned away a member whose size differs.
            CopyMembers(*type, to, *type, from);
        }
    }
}

}  // namespace

void CopyMembersByMeta(const InstanceRecord& target, const InstanceRecord& source) {
    // An incomplete record on either side makes this a no-op, so the target keeps its constructed
    // state.
    if (!target.m_meta || !target.m_object || !source.m_meta || !source.m_object) return;
    CopyMembers(*target.m_meta, reinterpret_cast<char*>(target.m_object), *source.m_meta,
                reinterpret_cast<char*>(source.m_object));
}

KUTL::MetaType* Factory::GetMeta() const { return KUTL::MetaOf<Factory>(); }

Factory::Factory() { m_swapGuard.m_debuggerHint = true; }

Factory::~Factory() {
    // Held by value: the tables are freed, the objects still listed are not
    // destroyed (the engine destroys them first).
}

// The object comes back listed and with an injector but not initialized, which lets a caller fill
// its members before calling Initialize. An unknown name or a failed construction gives a null
// pointer and uses up no id.
KUTL::KelvoPointer<EngineObject> Factory::Create(const std::string& typeName) {
    IEngineObjectConstructor* constructor = FindConstructor(typeName);
    if (!constructor) return KUTL::KelvoPointer<EngineObject>();
    KUTL::KelvoPointer<EngineObject> object = constructor->Construct();
    if (!object.Get()) return object;
    AssignObjectId(object);
    m_liveObjects[object->m_objectID] = object;
    object->m_injector = m_injector;
    return object;
}

KUTL::KelvoPointer<EngineObject> Factory::CreateById(uint32_t typeId) {
    for (IEngineObjectConstructor* constructor : m_constructors) {
        // Goes back through the name so that Create gives the object its id, its table entry and
        // its injector.
        if (constructor->GetConstructorId() == static_cast<int>(typeId)) return Create(constructor->GetName());
    }
    return KUTL::KelvoPointer<EngineObject>();
}

void Factory::AssignObjectId(KUTL::KelvoPointer<EngineObject> object) {
    while (m_liveObjects.count(g_nextObjectId)) ++g_nextObjectId;
    // Ids still listed are skipped: with the counter at 7 and objects 7 and 8 listed, this object
    // gets 9 and the counter moves on to 10.
    if (object.Get()) object->m_objectID = g_nextObjectId;
    ++g_nextObjectId;
}

void Factory::DestroyObject(uint32_t objectId) {
    auto found = m_liveObjects.find(objectId);
    if (found == m_liveObjects.end()) return;
    EngineObject* object = found->second.Get();
    if (!object || !object->m_constructor) return;
    // The destructor may destroy further objects (an entity its components)
    // and so change the map: keep the entry's pointer and look the id up again.
    KUTL::KelvoPointer<EngineObject> keep = found->second;
    // Released by construction id, the constructor's own numbering, which is separate from the
    // object id used as key here.
    object->m_constructor->DestroyInstance(object->m_constructionID);
    m_liveObjects.erase(objectId);
}

std::vector<KUTL::MetaType*> Factory::GetDerivedTypes(const std::string& typeName) const {
    std::vector<KUTL::MetaType*> types;
    for (IEngineObjectConstructor* constructor : m_constructors) {
        KUTL::MetaType* meta = constructor->GetMeta();
        if (meta && meta->IsA(typeName)) types.push_back(meta);
    }
    // Drops the named type itself by moving the last entry into its place, so registration order
    // is not kept: B, C, D asked for B gives D, C.
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i]->GetName() == typeName) {
            types[i] = types.back();
            types.pop_back();
            break;
        }
    }
    return types;
}

bool Factory::FindTypeId(const std::string& typeName, uint32_t& typeId) const {
    auto found = m_typeIds.find(typeName);
    if (found == m_typeIds.end()) return false;
    typeId = found->second;
    return true;
}

IEngineObjectConstructor* Factory::FindConstructor(const std::string& typeName) const {
    uint32_t id = 0;
    // The id is used directly as an index, which holds because OnConstructorsAdded appends a new
    // type at the position it records as its id.
    if (!FindTypeId(typeName, id) || id >= m_constructors.size()) return nullptr;
    return m_constructors[id];
}

KUTL::KelvoPointer<EngineObject> Factory::FindObject(uint32_t objectId) const {
    auto found = m_liveObjects.find(objectId);
    if (found == m_liveObjects.end()) return KUTL::KelvoPointer<EngineObject>();
    return found->second;
}

void Factory::AddConstructors(ConstructorList* constructors) {
    // m_phase is raised step by step during the swap, so its value tells how far the swap has
    // come; it returns to 0 at the end.
    m_phase = 0;
    m_incoming = constructors;
    {
        auto callback = KUTL::MakeDelegate(this, &Factory::OnConstructorsAdded);
        ProtectedCall<ConstructorList*>(m_swapGuard, callback, constructors);
    }
    m_swapGuard.m_exceptionRaised = false;
    m_constructorsChanged.Invoke();
}

void Factory::OnConstructorsAdded(ConstructorList* constructors) {
    if (!constructors) return;
    ConstructorList& incoming = *constructors;
    const size_t n = incoming.size();
    std::vector<IEngineObjectConstructor*> old(n, nullptr);
    for (size_t c = 0; c < n; ++c) {
        // A type not registered so far has no old constructor. Its entry stays null, and steps 1
        // to 5 pass over it.
        old[c] = FindConstructor(incoming[c]->GetName());
        if (old[c] == incoming[c]) old[c] = nullptr;  // handed over again: nothing to replace
    }

    // 1: snapshot the old instances.
    m_phase = 1;
    // The records hold pointers to the old objects, not copies of their members, so those objects
    // must stay alive until step 3 has read them.
    std::vector<std::vector<InstanceRecord>> snapshots(n);
    for (size_t c = 0; c < n; ++c) {
        if (!old[c]) continue;
        for (uint32_t i = 0; i < old[c]->GetNumberInstances(); ++i) snapshots[c].push_back(old[c]->GetInstanceRecord(i));
    }

    // 2: as many new instances.
    m_phase = 2;
    for (size_t c = 0; c < n; ++c) {
        if (!old[c]) continue;
        // Construct is called directly, not through Create, so the replacements get no entry of
        // their own in m_liveObjects.
        for (size_t i = 0; i < snapshots[c].size(); ++i) incoming[c]->Construct();
    }

    // 3: new instance i takes over old instance i's members, then starts.
    m_phase = 3;
    for (size_t c = 0; c < n; ++c) {
        if (!old[c]) continue;
        for (uint32_t i = 0; i < snapshots[c].size(); ++i) {
            // Old and new are paired by instance index alone, so the new constructor must number
            // its instances in the order they were built.
            InstanceRecord target = incoming[c]->GetInstanceRecord(i);
            CopyMembersByMeta(target, snapshots[c][i]);
            if (!target.m_object) continue;
            // The replacement works in the old object's context.
            target.m_object->m_injector = snapshots[c][i].m_object->m_injector;
            target.m_object->Initialize();
        }
    }

    // 5: retire the old instances, last first.
    m_phase = 5;
    for (size_t c = 0; c < n; ++c) {
        if (!old[c]) continue;
        for (uint32_t i = old[c]->GetNumberInstances(); i-- > 0;) {
            InstanceRecord record = old[c]->GetInstanceRecord(i);
            // Set before the destructor runs, so that the old object can tell it is being
            // replaced.
            if (record.m_object) record.m_object->m_replaced = true;
            old[c]->DestroyInstance(i);
        }
    }

    // 6: install, and point the live objects at the replacements.
    m_phase = 6;
    for (size_t c = 0; c < n; ++c) {
        IEngineObjectConstructor* constructor = incoming[c];
        const std::string name = constructor->GetName();
        uint32_t id = 0;
        if (FindTypeId(name, id)) {
            // A known type keeps its id, so ids stored elsewhere, such as the keys of an entity's
            // component map, stay valid across the swap.
            constructor->SetConstructorId(static_cast<int>(id));
            m_constructors[id] = constructor;
            std::vector<KUTL::KelvoPointer<EngineObject>>& list = m_instanceLists[name];
            list.clear();
            for (uint32_t i = 0; i < constructor->GetNumberInstances(); ++i) {
                KUTL::KelvoPointer<EngineObject> instance = constructor->GetInstance(i);
                list.push_back(instance);
                auto live = instance.Get() ? m_liveObjects.find(instance->m_objectID) : m_liveObjects.end();
                // An entry is redirected when it bears the instance's id and its old object is
                // gone; one that still shows an object is left as it is.
                if (live != m_liveObjects.end() && !live->second.Get()) live->second = instance;
            }
        } else {
            // The size before the push_back is the index the constructor is about to get: with 12
            // registered types the new one becomes 12.
            id = static_cast<uint32_t>(m_constructors.size());
            constructor->SetConstructorId(static_cast<int>(id));
            m_constructors.push_back(constructor);
            // The bare lookup creates an empty instance list for the new type.
            m_instanceLists[name];
            m_typeIds[name] = id;
        }
    }
    m_phase = 0;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Factory>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
}
KUTL_DEFINE_META(KENG::Factory, "Factory")
