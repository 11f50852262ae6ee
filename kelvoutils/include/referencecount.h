#pragma once
// Control block of a KelvoPointer: reference count, object and owns flag.

#include <cstdint>

namespace KUTL {

// Type-erased view of a control block. Pointers of different (related) types
// share one block through this interface; the object address is the one stored
// when the block was made.
class ReferenceCountBase {
public:
    virtual ~ReferenceCountBase() = default;

    // The object address (null once the block is empty).
    virtual void* Get() const = 0;
    // Deletes the current object when owned, then stores the new one and
    // owns flag. The count is left as it is: other pointers still share the
    // block.
    virtual void Reset(void* object, int32_t owns) = 0;
    virtual bool IsNull() const = 0;
    // Deletes the object now when owned, whatever the count, and empties the
    // block (also a non-owning one). Count and owns flag are unchanged.
    virtual void Release() = 0;
    // Stores a new object and owns flag, handing back the old ones through
    // the places that are given. Nothing is deleted; the count is unchanged.
    virtual void Exchange(void* object, int32_t owns, void** oldObject, int32_t* oldOwns) = 0;

    // Typed form of Exchange for callers that hold the object's own type.
    template <typename U>
    void Exchange(U* object, int32_t owns, U** oldObject, int32_t* oldOwns) {
        void* previous = nullptr;
        Exchange(static_cast<void*>(object), owns, oldObject ? &previous : nullptr, oldOwns);
        if (oldObject) *oldObject = static_cast<U*>(previous);
    }

    int32_t GetCount() const { return m_count; }
    int32_t GetOwnsFlag() const { return m_owns; }

    void AddReference() { ++m_count; }
    // Drops one reference; deletes the block (and an owned object) at 0.
    void RemoveReference() {
        if (--m_count == 0) Destroy();
    }

protected:
    explicit ReferenceCountBase(int32_t owns) : m_owns(owns) {}
    // Out of line: where the deletion is inlined into a caller still holding
    // another reference to the block, g++'s optimiser takes the later use of
    // that reference for a use after free.
    void Destroy();
    ReferenceCountBase(const ReferenceCountBase&) = delete;
    ReferenceCountBase& operator=(const ReferenceCountBase&) = delete;

    int32_t m_count = 0;
    int32_t m_owns;
};

// The block made for an object of type T: deletes it as a T.
template <typename T>
class ReferenceCount final : public ReferenceCountBase {
public:
    ReferenceCount(T* object, int32_t owns) : ReferenceCountBase(owns), m_object(object) {}
    ~ReferenceCount() override { DeleteObject(); }

    void* Get() const override { return const_cast<void*>(static_cast<const void*>(m_object)); }

    void Reset(void* object, int32_t owns) override {
        DeleteObject();
        m_object = static_cast<T*>(object);
        m_owns = owns;
    }

    bool IsNull() const override { return m_object == nullptr; }

    void Release() override { DeleteObject(); }

    void Exchange(void* object, int32_t owns, void** oldObject, int32_t* oldOwns) override {
        if (oldObject) *oldObject = Get();
        if (oldOwns) *oldOwns = m_owns;
        m_owns = owns;
        m_object = static_cast<T*>(object);
    }
    using ReferenceCountBase::Exchange;

private:
    // Empties the block before deleting, so an object whose destructor still
    // reaches the block sees it empty.
    void DeleteObject() {
        static_assert(sizeof(T) > 0, "a KelvoPointer<T> block is made where T is complete");
        T* object = m_object;
        m_object = nullptr;
        if (object && m_owns == 1) delete object;
    }

    T* m_object;
};

}  // namespace KUTL
