#pragma once
// Reflection record of one data member of a registered type.

#include <cstdint>
#include <string>
#include <vector>

namespace KUTL {

class ISerializer;
class MetaType;
class MetaMember;

// Writes or reads the member at address through the serializer.
using MetaSerializeCallback = void (*)(const char* name, void* address, ISerializer& serializer,
                                       const MetaMember* member);
// Transfers the member at source into the member at destination.
using MetaCopyCallback = void (*)(void* destination, void* source, const MetaMember* destinationMember,
                                  const MetaMember* sourceMember);

class MetaMember {
public:
    // Flag of a fixed-size array member (its size is the whole array's).
    static constexpr uint16_t kArray = 256;

    // Every space of typeName becomes '_'; everything else starts empty or 0,
    // serializable set.
    MetaMember(const std::string& name, const std::string& typeName);

    std::string GetName() const { return m_name; }
    bool IsColorVector() const;

    // Record of the member's type (the element type for a vector); null for
    // pointers and arrays of scalars.
    MetaType* m_type = nullptr;
    int32_t m_offset = 0;
    std::string m_name;
    std::string m_typeName;
    uint16_t m_flags = 0;
    int32_t m_size = 0;
    // Editor hint: "uptr", "vector", "map" or empty.
    std::string m_hint;
    // Cleared for members that are neither saved nor inspected.
    bool m_serializable = true;
    // Free tags such as "isColorVector".
    std::vector<std::string> m_tags;
    MetaSerializeCallback m_serialize = nullptr;
    // Used by MetaType::CopyMembers: moves container contents (swap).
    MetaCopyCallback m_copy = nullptr;
    // Used by MetaType::CopySerializableMembers: copies container contents.
    MetaCopyCallback m_copySerializable = nullptr;
};

}  // namespace KUTL
