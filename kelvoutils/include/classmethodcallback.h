#pragma once
// A delegate that calls a member function on an object held by a KelvoPointer.
// The delegate keeps the object's block alive, not the object: once the object
// is destroyed through its block the delegate is skipped when invoked.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "callback.h"
#include "kelvopointer.h"

namespace KUTL::delegate_internal {

// C: the class of the held pointer; M: the member-function type (of C or of
// one of its bases); R, A...: the delegate's signature.
template <typename C, typename M, typename R, typename... A>
class ClassMethodCallback final : public Callback<R, A...> {
public:
    ClassMethodCallback(const KelvoPointer<C>& object, M method)
        : m_object(object), m_method(method), m_address(object.Get()) {}

    // Calls the member function; with the object gone nothing is called and
    // a default R is returned.
    R Invoke(A... args) const override {
        C* object = m_object.Get();
        if (!object) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        return (object->*m_method)(std::forward<A>(args)...);
    }

    int32_t Kind() const override { return Callback<R, A...>::kClassMethod; }

    // The clone shares the object's block.
    std::unique_ptr<Callback<R, A...>> Clone() const override {
        return std::make_unique<ClassMethodCallback>(*this);
    }

    // Same block and same member function.
    bool Equals(const Callback<R, A...>& other) const override {
        if (other.Kind() != Kind()) return false;
        CallbackTarget theirs = other.Target();
        return theirs.block == m_object.GetReferenceCount() && theirs.methodSize == sizeof(M) &&
               std::memcmp(theirs.method, &m_method, sizeof(M)) == 0;
    }

    // Kinds first, then object addresses, then the member functions' bytes.
    // The address is the one bound, so the order of a delegate never changes
    // when its object goes away.
    bool Less(const Callback<R, A...>& other) const override {
        if (other.Kind() != Kind()) return Kind() < other.Kind();
        CallbackTarget mine = Target();
        CallbackTarget theirs = other.Target();
        if (mine.object != theirs.object) return std::less<const void*>()(mine.object, theirs.object);
        if (mine.methodSize != theirs.methodSize) return mine.methodSize < theirs.methodSize;
        return std::memcmp(mine.method, theirs.method, mine.methodSize) < 0;
    }

    CallbackTarget Target() const override {
        CallbackTarget target;
        target.block = m_object.GetReferenceCount();
        target.object = m_address;
        target.alive = m_object.Get() != nullptr;
        target.method = reinterpret_cast<const unsigned char*>(&m_method);
        target.methodSize = sizeof(M);
        return target;
    }

    const KelvoPointer<C>& GetObject() const { return m_object; }

private:
    KelvoPointer<C> m_object;
    M m_method;
    const void* m_address;
};

template <typename C, typename B, typename R, typename... A>
ClassMethodCallback(const KelvoPointer<C>&, R (B::*)(A...))
    -> ClassMethodCallback<C, R (B::*)(A...), R, A...>;
template <typename C, typename B, typename R, typename... A>
ClassMethodCallback(const KelvoPointer<C>&, R (B::*)(A...) const)
    -> ClassMethodCallback<C, R (B::*)(A...) const, R, A...>;

}  // namespace KUTL::delegate_internal
