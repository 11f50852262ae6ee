#pragma once
// Visitor through which type metadata writes and reads objects.
//
// Value operations take the value's name, its address and its member record
// (null for counts and container elements). "Long" values are 32-bit.

#include <cstdint>
#include <string>

namespace KUTL {

class MetaMember;

class ISerializer {
public:
    virtual ~ISerializer() = default;
    // True while reading.
    virtual bool IsLoading() = 0;
    virtual void String(const char* name, std::string* value, const MetaMember* member) = 0;
    // Reserved; does nothing and nothing calls it.
    virtual void Reserved() {}
    virtual void Double(const char* name, double* value, const MetaMember* member) = 0;
    virtual void Float(const char* name, float* value, const MetaMember* member) = 0;
    virtual void Unsigned(const char* name, uint32_t* value, const MetaMember* member) = 0;
    virtual void UnsignedLong(const char* name, uint32_t* value, const MetaMember* member) = 0;
    virtual void Long(const char* name, int32_t* value, const MetaMember* member) = 0;
    virtual void Int(const char* name, int32_t* value, const MetaMember* member) = 0;
    virtual void Bool(const char* name, bool* value, const MetaMember* member) = 0;
    // Opens a group named name of type typeName (a class's meta name or a
    // container kind: "std::vector", "Array", "std::map").
    virtual void BeginGroup(const char* name, const char* typeName, const MetaMember* member, void* object) = 0;
    virtual void EndGroup() = 0;
};

}  // namespace KUTL
