/*
 * Wraps a plain function pointer as a Callback identified by the function's address, so separately
 * made wrappers of one function compare equal.
 */
#pragma once
// A delegate that calls a plain function.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "callback.h"

namespace KUTL::delegate_internal {

template <typename R, typename... A>
class StaticFunctionCallback final : public Callback<R, A...> {
public:
    using Function = R (*)(A...);

    explicit StaticFunctionCallback(Function function) : m_function(function) {}

    // Forwarding moves by-value arguments into the function and passes references through
    // unchanged; m_function must be non-null here.
    R Invoke(A... args) const override { return m_function(std::forward<A>(args)...); }
    int32_t Kind() const override { return Callback<R, A...>::kFunction; }
    std::unique_ptr<Callback<R, A...>> Clone() const override {
        return std::make_unique<StaticFunctionCallback>(*this);
    }
    bool Equals(const Callback<R, A...>& other) const override {
        return other.Kind() == Kind() && other.Target().function == Address();
    }
    bool Less(const Callback<R, A...>& other) const override {
        // Callbacks of different kinds are ordered by kind number, so addresses are compared only
        // within one kind, as in Equals.
        if (other.Kind() != Kind()) return Kind() < other.Kind();
        // std::less gives a total order even for unrelated addresses, which the built-in < does
        // not promise.
        return std::less<const void*>()(Address(), other.Target().function);
    }
    CallbackTarget Target() const override {
        CallbackTarget target;
        target.function = Address();
        return target;
    }

private:
    const void* Address() const { return reinterpret_cast<const void*>(m_function); }

    Function m_function;
};

template <typename R, typename... A>
StaticFunctionCallback(R (*)(A...)) -> StaticFunctionCallback<R, A...>;

}  // namespace KUTL::delegate_internal
