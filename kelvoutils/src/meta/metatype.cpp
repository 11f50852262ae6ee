/*
 * Serializes and copies objects by walking lists of member records, each holding an offset and the
 * functions that handle the value. Bases go first and receive the same object pointer, so the
 * offsets in a base's record must also hold from the start of the derived object. The two copy
 * functions pair the members of two types by name and size, which lets the types differ in layout.
 */
#include "metatype.h"

#include "iserializer.h"

namespace KUTL {

MetaType::MetaType(const std::string& name, int32_t size, MetaNotPOD* creator, bool plainData)
    : m_name(name), m_size(size), m_creator(creator), m_plainData(plainData) {}

// The record owns its members and creator; bases are only referenced and must outlive it.
MetaType::~MetaType() {
    for (auto& entry : m_members) delete entry.second;
    delete m_creator;
}

MetaMember* MetaType::AddMember(MetaMember* member) {
    for (const auto& entry : m_members) {
        // Adding the same record twice under its name changes nothing; a second entry would make
        // the destructor delete it twice. A different record with an equal name is appended, and
        // FindMember keeps returning the first.
        if (entry.second == member && entry.first == member->m_name) return member;
    }
    m_members.emplace_back(member->m_name, member);
    return member;
}

MetaMember* MetaType::FindMember(const std::string& name) const {
    for (const auto& entry : m_members) {
        if (entry.first == name) return entry.second;
    }
    return nullptr;
}

void MetaType::AddBase(MetaType* base) { m_bases.push_back(base); }

bool MetaType::IsA(const std::string& typeName) const {
    if (m_name == typeName) return true;
    for (const MetaType* base : m_bases) {
        if (base->IsA(typeName)) return true;
    }
    return false;
}

void MetaType::Serialize(void* object, ISerializer& serializer) const {
    for (const MetaType* base : m_bases) {
        // Each base gets a group named after its type, so a base member and a derived member with
        // the same name do not collide.
        serializer.BeginGroup(base->m_name.c_str(), base->m_name.c_str(), nullptr, nullptr);
        base->Serialize(object, serializer);
        serializer.EndGroup();
    }
    char* bytes = static_cast<char*>(object);
    for (const auto& [name, member] : m_members) {
        if (!member->m_serializable || !member->m_serialize) continue;
        member->m_serialize(name.c_str(), bytes + member->m_offset, serializer, member);
    }
}

void MetaType::CopyMembers(void* destination, void* source, const MetaType* sourceType) const {
    for (const MetaType* base : m_bases) {
        for (const MetaType* sourceBase : sourceType->m_bases) {
            // Only direct bases of the same name are paired at each level; a base the source lacks
            // leaves its part of the destination as it was.
            if (sourceBase->m_name == base->m_name) base->CopyMembers(destination, source, sourceBase);
        }
    }
    char* to = static_cast<char*>(destination);
    char* from = static_cast<char*>(source);
    for (const auto& [name, member] : m_members) {
        for (const auto& [sourceName, sourceMember] : sourceType->m_members) {
            // Equal names are not enough: a 4-byte member is not filled from an 8-byte one of the
            // same name.
            if (sourceName != name || sourceMember->m_size != member->m_size || !member->m_copy) continue;
            member->m_copy(to + member->m_offset, from + sourceMember->m_offset, member, member);
        }
    }
}

void MetaType::CopySerializableMembers(void* destination, void* source, const MetaType* sourceType) const {
    for (const MetaType* base : m_bases) {
        for (const MetaType* sourceBase : sourceType->m_bases) {
            if (sourceBase->m_name == base->m_name) base->CopySerializableMembers(destination, source, sourceBase);
        }
    }
    char* to = static_cast<char*>(destination);
    char* from = static_cast<char*>(source);
    for (const auto& [name, member] : m_members) {
        // The destination's flag decides; the source member's own flag is not consulted.
        if (!member->m_serializable) continue;
        for (const auto& [sourceName, sourceMember] : sourceType->m_members) {
            if (sourceName != name || sourceMember->m_size != member->m_size) continue;
            if (member->m_copySerializable)
                member->m_copySerializable(to + member->m_offset, from + sourceMember->m_offset, member, member);
            break;
        }
    }
}

}  // namespace KUTL
