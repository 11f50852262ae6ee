#pragma once
// The abstract delegate: a copyable, comparable call of a plain function or of
// a member function of an object held by a KelvoPointer.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace KUTL {

class ReferenceCountBase;

namespace delegate_internal {

// What a delegate is bound to, for comparing delegates of different concrete
// types. Only the fields of the delegate's kind are set.
struct CallbackTarget {
    const void* function = nullptr;                // kind 0: the function's address
    const ReferenceCountBase* block = nullptr;     // kind 1: the object's control block
    const void* object = nullptr;                  // kind 1: the object's address when bound
    bool alive = true;                             // kind 1: false once the object is gone
    const unsigned char* method = nullptr;         // kind 1: the member function's bytes
    std::size_t methodSize = 0;
};

template <typename R, typename... A>
class Callback {
public:
    static constexpr int32_t kFunction = 0;
    static constexpr int32_t kClassMethod = 1;

    virtual ~Callback() = default;

    virtual R Invoke(A... args) const = 0;
    // 0 for a plain function, 1 for a class method.
    virtual int32_t Kind() const = 0;
    virtual std::unique_ptr<Callback> Clone() const = 0;
    virtual bool Equals(const Callback& other) const = 0;
    // A strict order of delegates: plain functions before class methods.
    virtual bool Less(const Callback& other) const = 0;

    virtual CallbackTarget Target() const = 0;

protected:
    Callback() = default;
    Callback(const Callback&) = default;
    Callback& operator=(const Callback&) = default;
};

}  // namespace delegate_internal
}  // namespace KUTL
