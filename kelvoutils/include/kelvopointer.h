#pragma once
// Reference-counting pointer whose object can be destroyed through its control
// block while pointers to it still exist; every pointer then reads as empty.
//
// Every pointer has a block, an empty one included. Conversions between
// pointer types share the block and return the address stored in it, so they
// are meant for single-inheritance chains whose classes share one address.
// Counts are not atomic: pointers belong to one thread.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "referencecount.h"

namespace KUTL {

template <typename T>
class KelvoPointer {
public:
    // An empty pointer on a new owning block.
    KelvoPointer() : m_block(new ReferenceCount<T>(nullptr, 1)) { m_block->AddReference(); }
    KelvoPointer(std::nullptr_t) : KelvoPointer() {}
    // A new block for the object; owns = false leaves its deletion to others.
    explicit KelvoPointer(T* object, bool owns = true)
        : m_block(new ReferenceCount<T>(object, owns ? 1 : 0)) {
        m_block->AddReference();
    }

    KelvoPointer(const KelvoPointer& other) : m_block(other.m_block) { m_block->AddReference(); }

    ~KelvoPointer() { m_block->RemoveReference(); }

    KelvoPointer& operator=(const KelvoPointer& other) {
        if (other.m_block != m_block) {
            ReferenceCountBase* old = m_block;
            m_block = other.m_block;
            m_block->AddReference();
            old->RemoveReference();
        }
        return *this;
    }

    // Null when the block is empty.
    T* Get() const { return m_block->IsNull() ? nullptr : static_cast<T*>(m_block->Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Plain conversion to a related pointer type: same block, no check, also
    // when empty.
    template <typename S>
        requires(!std::is_same_v<S, T> && (std::is_base_of_v<S, T> || std::is_base_of_v<T, S>))
    operator KelvoPointer<S>() const {
        return KelvoPointer<S>(m_block);
    }

    // Static conversion: the same block when there is an object, else a new
    // empty block.
    template <typename S>
    KelvoPointer<S> Convert() const {
        static_assert(requires(T* t) { static_cast<S*>(t); }, "Convert needs related types");
        if (Get()) return KelvoPointer<S>(m_block);
        return KelvoPointer<S>();
    }

    // Type-tested conversion: the same block when the object is an S, else a
    // new empty block (the source's count is untouched).
    template <typename S>
    KelvoPointer<S> DynamicCast() const {
        T* object = Get();
        if (object && dynamic_cast<S*>(object)) return KelvoPointer<S>(m_block);
        return KelvoPointer<S>();
    }

    // The control block, for Release and Exchange.
    ReferenceCountBase* GetReferenceCount() const { return m_block; }

private:
    template <typename>
    friend class KelvoPointer;

    // Shares an existing block.
    explicit KelvoPointer(ReferenceCountBase* block) : m_block(block) { m_block->AddReference(); }

    ReferenceCountBase* m_block;
};

// Two pointers are equal when they reach the same object; two empty pointers
// are equal whatever their blocks.
template <typename T, typename S>
bool operator==(const KelvoPointer<T>& a, const KelvoPointer<S>& b) {
    return static_cast<const void*>(a.Get()) == static_cast<const void*>(b.Get());
}

template <typename T>
bool operator==(const KelvoPointer<T>& a, std::nullptr_t) {
    return a.Get() == nullptr;
}

}  // namespace KUTL
