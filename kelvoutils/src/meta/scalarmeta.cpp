// Records of the scalar types, "long" and "Path".

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "registermeta.h"

namespace KUTL {

// "int" and "long" are both held as int32_t, and a C++ type can have only one specialized record,
// so "long" gets its record from this function, built on the first call.
MetaType* LongMetaType() {
    static MetaType record("long", 4, new DerivedMetaNotPOD<int32_t>(), true);
    return &record;
}

// Gives a type's readable name, such as "int" for the encoded "i"; when demangling fails, the
// encoded name is returned instead.
std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed block, so it has to be released with free rather than
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace KUTL

template <> void KUTL::RegisterMeta<bool>(KUTL::MetaType&) {}
template <> void KUTL::RegisterMeta<int32_t>(KUTL::MetaType&) {}
template <> void KUTL::RegisterMeta<uint32_t>(KUTL::MetaType&) {}
template <> void KUTL::RegisterMeta<char>(KUTL::MetaType&) {}
template <> void KUTL::RegisterMeta<float>(KUTL::MetaType&) {}
template <> void KUTL::RegisterMeta<double>(KUTL::MetaType&) {}
template <> void KUTL::RegisterMeta<std::string>(KUTL::MetaType&) {}

// A member-wise copy sees only what is listed here: without the working folder, the copy of a Path
// that has one could compare unequal to its source.
template <>
void KUTL::RegisterMeta<KUTL::Path>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, KUTL::Path, m_path);
    KUTL_META_MEMBER(meta, KUTL::Path, m_workingDirectory);
}

KUTL_DEFINE_META_RECORD(bool, "bool", ::KUTL::DerivedMetaNotPOD<bool>, true)
KUTL_DEFINE_META_RECORD(int32_t, "int", ::KUTL::DerivedMetaNotPOD<int32_t>, true)
KUTL_DEFINE_META_RECORD(uint32_t, "unsigned", ::KUTL::DerivedMetaNotPOD<uint32_t>, true)
KUTL_DEFINE_META_RECORD(char, "char", ::KUTL::DerivedMetaNotPOD<char>, true)
KUTL_DEFINE_META_RECORD(float, "float", ::KUTL::DerivedMetaNotPOD<float>, true)
KUTL_DEFINE_META_RECORD(double, "double", ::KUTL::DerivedMetaNotPOD<double>, true)
KUTL_DEFINE_META_RECORD(std::string, "string", ::KUTL::DerivedMetaNotPOD<std::string>, true)
KUTL_DEFINE_META(KUTL::Path, "Path")

namespace {
// The "long" record exists from start-up like the others.
[[maybe_unused]] const bool kLongRegistered = (KUTL::LongMetaType(), true);
}  // namespace
