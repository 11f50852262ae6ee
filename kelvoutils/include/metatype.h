#pragma once
// Reflection record of one type: name, size, creator, members and bases.
//
// One static record per type, built by the type's source file before main
// (see registermeta.h for the registration pattern). Records of other types
// are referred to by address only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "metamember.h"
#include "metanotpod.h"

namespace KUTL {

class ISerializer;

class MetaType {
public:
    using MemberList = std::vector<std::pair<std::string, MetaMember*>>;

    // Takes ownership of creator (may be null).
    MetaType(const std::string& name, int32_t size, MetaNotPOD* creator, bool plainData);
    ~MetaType();
    MetaType(const MetaType&) = delete;
    MetaType& operator=(const MetaType&) = delete;

    // Appends (member name, record) unless that very pair is listed already;
    // takes ownership and returns the record. Members of equal name but
    // different records are all kept.
    MetaMember* AddMember(MetaMember* member);
    // First own member of exactly that name (bases are not searched), or null.
    MetaMember* FindMember(const std::string& name) const;
    void AddBase(MetaType* base);
    // This type's name, or IsA of any base (depth first, in AddBase order).
    bool IsA(const std::string& typeName) const;

    // Each base as a group named and typed by the base's name, then every
    // serializable own member in registration order. Writes or reads,
    // whichever the serializer does.
    void Serialize(void* object, ISerializer& serializer) const;
    // Bases matched by name, then members matched by name whose sizes agree,
    // through each member's copy callback (containers are swapped).
    void CopyMembers(void* destination, void* source, const MetaType* sourceType) const;
    // As CopyMembers, only serializable members, through the copy-serializable
    // callback (containers assigned); stops at the first source member of
    // equal name and size.
    void CopySerializableMembers(void* destination, void* source, const MetaType* sourceType) const;

    const std::string& GetName() const { return m_name; }
    int32_t GetSize() const { return m_size; }
    const MemberList& GetMembers() const { return m_members; }
    MetaNotPOD* GetCreator() const { return m_creator; }
    bool IsPlainData() const { return m_plainData; }
    const std::vector<MetaType*>& GetBases() const { return m_bases; }

private:
    std::string m_name;
    int32_t m_size;
    MemberList m_members;
    MetaNotPOD* m_creator;
    bool m_plainData;
    std::vector<MetaType*> m_bases;
};

}  // namespace KUTL
