#pragma once
// Making delegates:
//   MakeDelegate(&Function)                    a plain function
//   MakeDelegate(pointer, &Class::Method)      a member function on a KelvoPointer's object
//   MakeDelegate(rawThis, &Class::Method)      the same on a raw address, through a
//                                              non-owning block that never deletes it
// Each returns the concrete delegate by value; signals and other holders take
// it as a Callback reference and keep their own clones.

#include <type_traits>

#include "callback.h"
#include "classmethodcallback.h"
#include "kelvopointer.h"
#include "staticfunctioncallback.h"

namespace KUTL {

template <typename R, typename... A>
delegate_internal::StaticFunctionCallback<R, A...> MakeDelegate(R (*function)(A...)) {
    return delegate_internal::StaticFunctionCallback<R, A...>(function);
}

template <typename C, typename B, typename R, typename... A>
    requires std::is_base_of_v<B, C>
delegate_internal::ClassMethodCallback<C, R (B::*)(A...), R, A...> MakeDelegate(const KelvoPointer<C>& object,
                                                                                R (B::*method)(A...)) {
    return delegate_internal::ClassMethodCallback<C, R (B::*)(A...), R, A...>(object, method);
}

template <typename C, typename B, typename R, typename... A>
    requires std::is_base_of_v<B, C>
delegate_internal::ClassMethodCallback<C, R (B::*)(A...) const, R, A...> MakeDelegate(
    const KelvoPointer<C>& object, R (B::*method)(A...) const) {
    return delegate_internal::ClassMethodCallback<C, R (B::*)(A...) const, R, A...>(object, method);
}

template <typename C, typename B, typename R, typename... A>
    requires std::is_base_of_v<B, C>
delegate_internal::ClassMethodCallback<C, R (B::*)(A...), R, A...> MakeDelegate(C* object, R (B::*method)(A...)) {
    return MakeDelegate(KelvoPointer<C>(object, false), method);
}

template <typename C, typename B, typename R, typename... A>
    requires std::is_base_of_v<B, C>
delegate_internal::ClassMethodCallback<C, R (B::*)(A...) const, R, A...> MakeDelegate(C* object,
                                                                                      R (B::*method)(A...) const) {
    return MakeDelegate(KelvoPointer<C>(object, false), method);
}

}  // namespace KUTL
