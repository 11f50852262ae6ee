#pragma once
// Creator of a reflected type: makes, copies and deletes instances untyped.

#include <type_traits>

namespace KUTL {

class MetaNotPOD {
public:
    // A new default-constructed object on the heap (null when the type has no
    // default constructor or is abstract).
    virtual void* New() = 0;
    // A new object copy-constructed from the one at source (null when the type
    // cannot be copied).
    virtual void* Copy(const void* source) = 0;
    // Destroys and frees an object made by New or Copy; null does nothing.
    virtual void Delete(void* object) = 0;
    virtual ~MetaNotPOD() = default;
};

template <typename T>
class DerivedMetaNotPOD : public MetaNotPOD {
public:
    void* New() override {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            return new T();
        else
            return nullptr;
    }
    void* Copy(const void* source) override {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            return source ? new T(*static_cast<const T*>(source)) : nullptr;
        else
            return nullptr;
    }
    void Delete(void* object) override { delete static_cast<T*>(object); }
};

}  // namespace KUTL
