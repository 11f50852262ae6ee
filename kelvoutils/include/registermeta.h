#pragma once
// Registration of type metadata.
//
// Pattern, for a class Foo (namespace N) with a base Bar:
//
//   // foo.h, after the class, at global scope:
//   KUTL_DECLARE_META(N::Foo)
//   // inside the class, when registered members are private:
//   KUTL_META_FRIEND(N::Foo);
//
//   // foo.cpp, at global scope:
//   template <>
//   void KUTL::RegisterMeta<N::Foo>(KUTL::MetaType& meta) {
//       meta.AddBase(KUTL::MetaOf<N::Bar>());           // when Foo has a base
//       KUTL_META_MEMBER(meta, N::Foo, m_speed);         // in declaration order
//       KUTL_META_MEMBER(meta, N::Foo, m_colours)->m_tags.push_back("isColorVector");
//       meta.FindMember("m_cache")->m_serializable = false;  // not saved
//   }
//   KUTL_DEFINE_META(N::Foo, "Foo")
//
//   // and Foo's virtual GetMeta returns KUTL::MetaOf<N::Foo>().
//
// KUTL_DEFINE_META builds the record on first use (name, sizeof, a
// DerivedMetaNotPOD<Foo> creator, not plain data) and runs RegisterMeta<Foo>
// from a static initializer of that source file. KUTL_DEFINE_META_CREATOR
// names another creator class (derived from MetaNotPOD). Every defined record
// needs its RegisterMeta<T> definition, empty when there is nothing to add.
// A member of a registered class type needs that class's KUTL_DECLARE_META
// header included; otherwise the member does not compile.
//
// KUTL_META_MEMBER / AddMember<T> pick the callbacks from the member's type:
//   bool, int32_t ("int"), uint32_t ("unsigned"), float, double, std::string:
//       the ISerializer operation; copied by assignment;
//   a class with metadata: a group named by the member, typed by the class's
//       meta name, holding the class's Serialize; copied by its CopyMembers /
//       CopySerializableMembers;
//   KelvoPointer<X>: hint "uptr", writes nothing, pointer assignment;
//   X* (a plain pointer): writes nothing, pointer assignment;
//   std::vector<E>: hint "vector", "std::vector" group, swapped / assigned;
//       a vector of KelvoPointer has hint "uptr" and writes nothing;
//   std::map<K, V>: hint "map", "std::map" group, swapped / assigned;
//   E[N]: flag MetaMember::kArray, "Array" group, element-wise copy.
// Any other member type (C++ long, char, enums, unregistered classes) does not
// compile; register such members with AddRawMember and set their callbacks.
// The returned record can be adjusted (callbacks, hint, tags); a member that
// must be listed but never written gets m_serialize = &KUTL::SerializeNothing.
//
// Member offsets are read from pointers to data members, whose Itanium C++ ABI
// representation (g++'s) is the member's byte offset; this holds for classes
// with virtual functions and non-virtual bases.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "iserializer.h"
#include "kelvopointer.h"
#include "metamember.h"
#include "metatype.h"
#include "path.h"

namespace KUTL {

// Access to a type's record; specialised by KUTL_DECLARE_META.
template <typename T>
struct MetaTypeRecord {
    static constexpr bool kRegistered = false;
};

template <typename T>
concept RegisteredMeta = MetaTypeRecord<T>::kRegistered;

// The record of a registered type.
template <RegisteredMeta T>
MetaType* MetaOf() {
    return MetaTypeRecord<T>::Get();
}

// Registers T's bases and members into its record; specialised per type.
template <typename T>
void RegisterMeta(MetaType& meta);

// The "long" record (32-bit). Here a 32-bit long is int32_t, so members of
// that type register as "int".
MetaType* LongMetaType();

// The compiler's run-time name of a type, demangled ("std::vector<int, ...>").
std::string DemangledTypeName(const std::type_info& type);

// Byte offset of a data member (see the header comment).
template <typename T, typename M>
int32_t MemberOffset(M T::*pointer) {
    static_assert(sizeof(pointer) == sizeof(std::ptrdiff_t), "unexpected data member pointer layout");
    return static_cast<int32_t>(std::bit_cast<std::ptrdiff_t>(pointer));
}

// A serialize callback that writes and reads nothing.
inline void SerializeNothing(const char*, void*, ISerializer&, const MetaMember*) {}

namespace meta_detail {

template <typename>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <typename>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <typename>
struct IsKelvoPointer : std::false_type {};
template <typename X>
struct IsKelvoPointer<KelvoPointer<X>> : std::true_type {};

template <typename V>
inline constexpr bool kIsScalar = std::is_same_v<V, bool> || std::is_same_v<V, int32_t> ||
                                  std::is_same_v<V, uint32_t> || std::is_same_v<V, float> ||
                                  std::is_same_v<V, double> || std::is_same_v<V, std::string>;

template <typename>
inline constexpr bool kUnsupported = false;

template <typename V>
void SerializeValue(const char* name, V* value, ISerializer& serializer, const MetaMember* member);

template <typename E, typename A>
void SerializeVector(const char* name, std::vector<E, A>* vector, ISerializer& serializer,
                     const MetaMember* member) {
    serializer.BeginGroup(name, "std::vector", member, vector);
    uint32_t count = static_cast<uint32_t>(vector->size());
    serializer.Unsigned("count", &count, nullptr);
    char element[32];
    if (serializer.IsLoading()) {
        vector->reserve(vector->size() + count);
        for (uint32_t i = 0; i < count; ++i) {
            std::snprintf(element, sizeof element, "Element%d", static_cast<int>(i));
            E fresh{};
            SerializeValue(element, &fresh, serializer, nullptr);
            vector->push_back(std::move(fresh));
        }
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            std::snprintf(element, sizeof element, "Element%d", static_cast<int>(i));
            if constexpr (std::is_same_v<E, bool>) {
                bool bit = (*vector)[i];
                SerializeValue(element, &bit, serializer, nullptr);
            } else {
                SerializeValue(element, &(*vector)[i], serializer, nullptr);
            }
        }
    }
    serializer.EndGroup();
}

template <typename E, size_t N>
void SerializeArray(const char* name, E (*array)[N], ISerializer& serializer, const MetaMember* member) {
    serializer.BeginGroup(name, "Array", member, array);
    uint32_t count = static_cast<uint32_t>(N);
    serializer.Unsigned("count", &count, nullptr);
    if (!serializer.IsLoading() || count > N) count = static_cast<uint32_t>(N);
    char element[32];
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(element, sizeof element, "Element%u", i);
        SerializeValue(element, &(*array)[i], serializer, nullptr);
    }
    serializer.EndGroup();
}

template <typename K, typename V, typename C, typename A>
void SerializeMap(const char* name, std::map<K, V, C, A>* map, ISerializer& serializer, const MetaMember* member) {
    serializer.BeginGroup(name, "std::map", member, map);
    uint32_t count = static_cast<uint32_t>(map->size());
    serializer.Unsigned("count", &count, nullptr);
    char keyName[32];
    char valueName[32];
    if (serializer.IsLoading()) {
        for (uint32_t i = 0; i < count; ++i) {
            std::snprintf(keyName, sizeof keyName, "Element%dKey", static_cast<int>(i));
            std::snprintf(valueName, sizeof valueName, "Element%dValue", static_cast<int>(i));
            K key{};
            V value{};
            SerializeValue(keyName, &key, serializer, nullptr);
            SerializeValue(valueName, &value, serializer, nullptr);
            (*map)[key] = std::move(value);
        }
    } else {
        int i = 0;
        for (auto& entry : *map) {
            std::snprintf(keyName, sizeof keyName, "Element%dKey", i);
            std::snprintf(valueName, sizeof valueName, "Element%dValue", i);
            K key = entry.first;
            SerializeValue(keyName, &key, serializer, nullptr);
            SerializeValue(valueName, &entry.second, serializer, nullptr);
            ++i;
        }
    }
    serializer.EndGroup();
}

template <typename V>
void SerializeValue(const char* name, V* value, ISerializer& serializer, const MetaMember* member) {
    if constexpr (std::is_same_v<V, bool>) {
        serializer.Bool(name, value, member);
    } else if constexpr (std::is_same_v<V, int32_t>) {
        serializer.Int(name, value, member);
    } else if constexpr (std::is_same_v<V, uint32_t>) {
        serializer.Unsigned(name, value, member);
    } else if constexpr (std::is_same_v<V, float>) {
        serializer.Float(name, value, member);
    } else if constexpr (std::is_same_v<V, double>) {
        serializer.Double(name, value, member);
    } else if constexpr (std::is_same_v<V, std::string>) {
        serializer.String(name, value, member);
    } else if constexpr (IsKelvoPointer<V>::value || std::is_pointer_v<V>) {
        // Pointers are not written.
    } else if constexpr (IsVector<V>::value) {
        SerializeVector(name, value, serializer, member);
    } else if constexpr (IsMap<V>::value) {
        SerializeMap(name, value, serializer, member);
    } else if constexpr (std::is_array_v<V>) {
        SerializeArray(name, value, serializer, member);
    } else if constexpr (RegisteredMeta<V>) {
        MetaType* type = MetaOf<V>();
        serializer.BeginGroup(name, type->GetName().c_str(), member, value);
        type->Serialize(value, serializer);
        serializer.EndGroup();
    } else {
        static_assert(kUnsupported<V>, "member type has no serialize operation: use int32_t, uint32_t, bool, "
                                       "float, double, std::string, KelvoPointer, std::vector, std::map, a "
                                       "fixed array or a class declared with KUTL_DECLARE_META");
    }
}

template <typename V>
void AssignValue(V& destination, const V& source) {
    if constexpr (std::is_array_v<V>) {
        for (size_t i = 0; i < std::extent_v<V>; ++i) AssignValue(destination[i], source[i]);
    } else {
        destination = source;
    }
}

template <typename M>
void SerializeMember(const char* name, void* address, ISerializer& serializer, const MetaMember* member) {
    SerializeValue(name, static_cast<M*>(address), serializer, member);
}

template <typename M>
void CopyByAssignment(void* destination, void* source, const MetaMember*, const MetaMember*) {
    AssignValue(*static_cast<M*>(destination), *static_cast<const M*>(source));
}

template <typename M>
void CopyBySwap(void* destination, void* source, const MetaMember*, const MetaMember*) {
    static_cast<M*>(destination)->swap(*static_cast<M*>(source));
}

template <typename M>
void CopyClassMembers(void* destination, void* source, const MetaMember*, const MetaMember*) {
    MetaOf<M>()->CopyMembers(destination, source, MetaOf<M>());
}

template <typename M>
void CopyClassSerializableMembers(void* destination, void* source, const MetaMember*, const MetaMember*) {
    MetaOf<M>()->CopySerializableMembers(destination, source, MetaOf<M>());
}

// Record of a scalar or registered class, else null.
template <typename V>
MetaType* RecordOrNull() {
    if constexpr (RegisteredMeta<V>)
        return MetaOf<V>();
    else
        return nullptr;
}

template <typename M>
void Describe(MetaMember& member) {
    if constexpr (kIsScalar<M>) {
        member.m_type = MetaOf<M>();
        member.m_serialize = &SerializeMember<M>;
        member.m_copy = member.m_copySerializable = &CopyByAssignment<M>;
    } else if constexpr (IsKelvoPointer<M>::value) {
        member.m_hint = "uptr";
        member.m_serialize = &SerializeNothing;
        member.m_copy = member.m_copySerializable = &CopyByAssignment<M>;
    } else if constexpr (std::is_pointer_v<M>) {
        member.m_serialize = &SerializeNothing;
        member.m_copy = member.m_copySerializable = &CopyByAssignment<M>;
    } else if constexpr (IsVector<M>::value) {
        using E = typename M::value_type;
        member.m_type = RecordOrNull<E>();
        member.m_hint = "vector";
        if constexpr (IsKelvoPointer<E>::value) {
            member.m_hint = "uptr";
            member.m_serialize = &SerializeNothing;
        } else {
            member.m_serialize = &SerializeMember<M>;
        }
        member.m_copy = &CopyBySwap<M>;
        member.m_copySerializable = &CopyByAssignment<M>;
    } else if constexpr (IsMap<M>::value) {
        member.m_type = RecordOrNull<typename M::mapped_type>();
        member.m_hint = "map";
        member.m_serialize = &SerializeMember<M>;
        member.m_copy = &CopyBySwap<M>;
        member.m_copySerializable = &CopyByAssignment<M>;
    } else if constexpr (std::is_array_v<M>) {
        using E = std::remove_all_extents_t<M>;
        if constexpr (!kIsScalar<E>) member.m_type = RecordOrNull<E>();
        member.m_flags = MetaMember::kArray;
        member.m_serialize = &SerializeMember<M>;
        member.m_copy = member.m_copySerializable = &CopyByAssignment<M>;
    } else if constexpr (RegisteredMeta<M>) {
        member.m_type = MetaOf<M>();
        member.m_serialize = &SerializeMember<M>;
        member.m_copy = &CopyClassMembers<M>;
        member.m_copySerializable = &CopyClassSerializableMembers<M>;
    } else {
        static_assert(kUnsupported<M>, "member type cannot be reflected: use int32_t, uint32_t, bool, float, "
                                       "double, std::string, KelvoPointer, std::vector, std::map, a fixed "
                                       "array or a class declared with KUTL_DECLARE_META");
    }
}

}  // namespace meta_detail

// As AddMember, but sets only the offset, size and type name: the caller
// installs the callbacks (and type record, hint, flags) itself.
template <typename T, typename M, typename C>
MetaMember* AddRawMember(MetaType& meta, const std::string& name, M C::*pointer) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base of T");
    M T::*own = pointer;
    MetaMember* member = meta.AddMember(new MetaMember(name, DemangledTypeName(typeid(M))));
    member->m_offset = MemberOffset(own);
    member->m_size = static_cast<int32_t>(sizeof(M));
    return member;
}

// Adds the member of T (declared in T or one of its bases) to meta, with its
// offset, size, type name, type record and the callbacks of its kind; returns
// the record for further settings.
template <typename T, typename M, typename C>
MetaMember* AddMember(MetaType& meta, const std::string& name, M C::*pointer) {
    MetaMember* member = AddRawMember<T>(meta, name, pointer);
    meta_detail::Describe<M>(*member);
    return member;
}

}  // namespace KUTL

#define KUTL_META_CONCAT_INNER(a, b) a##b
#define KUTL_META_CONCAT(a, b) KUTL_META_CONCAT_INNER(a, b)

// In a header, at global scope, after the class.
#define KUTL_DECLARE_META(Type)                      \
    template <>                                      \
    struct KUTL::MetaTypeRecord<Type> {              \
        static constexpr bool kRegistered = true;    \
        static ::KUTL::MetaType* Get();              \
    };                                               \
    template <>                                      \
    void KUTL::RegisterMeta<Type>(::KUTL::MetaType&);

// Inside a class whose registered members are private.
#define KUTL_META_FRIEND(Type) friend void ::KUTL::RegisterMeta<Type>(::KUTL::MetaType&)

// In the type's source file, at global scope.
#define KUTL_DEFINE_META_RECORD(Type, Name, Creator, PlainData)                                           \
    ::KUTL::MetaType* KUTL::MetaTypeRecord<Type>::Get() {                                                 \
        static ::KUTL::MetaType record(Name, static_cast<int32_t>(sizeof(Type)), new Creator(), PlainData); \
        return &record;                                                                                   \
    }                                                                                                     \
    namespace {                                                                                           \
    [[maybe_unused]] const bool KUTL_META_CONCAT(kutlMetaRegistered, __LINE__) =                          \
        (::KUTL::RegisterMeta<Type>(*::KUTL::MetaTypeRecord<Type>::Get()), true);                         \
    }

#define KUTL_DEFINE_META(Type, Name) KUTL_DEFINE_META_RECORD(Type, Name, ::KUTL::DerivedMetaNotPOD<Type>, false)
#define KUTL_DEFINE_META_CREATOR(Type, Name, Creator) KUTL_DEFINE_META_RECORD(Type, Name, Creator, false)

// Adds a member in RegisterMeta<Type>; the member name is the field's name.
#define KUTL_META_MEMBER(meta, Type, member) ::KUTL::AddMember<Type>(meta, #member, &Type::member)

// Records of the scalar types and of Path (registered by this library).
KUTL_DECLARE_META(bool)
KUTL_DECLARE_META(int32_t)
KUTL_DECLARE_META(uint32_t)
KUTL_DECLARE_META(char)
KUTL_DECLARE_META(float)
KUTL_DECLARE_META(double)
KUTL_DECLARE_META(std::string)
KUTL_DECLARE_META(KUTL::Path)
