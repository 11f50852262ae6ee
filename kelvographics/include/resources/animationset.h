#pragma once
// A set of named animations, each played through instances made by name.

#include <cstdint>
#include <string>

#include "resources/iresource.h"

namespace KelvoGFX {

// One playing animation.
class iAnimation {
public:
    // Adds the time to the instance's elapsed time.
    virtual void Advance(float seconds) = 0;
    // The animation's third and fourth integer values.
    virtual int32_t GetThird() = 0;
    virtual int32_t GetFourth() = 0;
    virtual ~iAnimation() = default;
};

class AnimationSet : public iResource {
public:
    explicit AnimationSet(const std::string& name) : iResource(name) {}

    // A new instance of the first animation named exactly so, or null. The
    // caller gives it back with DestroyInstance, before the set goes.
    virtual iAnimation* CreateInstance(const std::string& name) = 0;
    // Frees the instance and nulls the caller's pointer.
    virtual void DestroyInstance(iAnimation** instance) = 0;
    virtual const std::string& GetLabel() = 0;
};

}  // namespace KelvoGFX
