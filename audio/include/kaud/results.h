#pragma once
// Result codes of every audio library operation.

namespace KAUD {

enum Result : int {
    kSuccess = 0,
    kFmodFailed = -1,      // an FMOD call failed
    kNotFound = -2,        // the event or sound to load is not found
    kMissing = -5,         // a missing argument, category, event or parameter; not loaded; FMOD too old
    kFailed = -6,          // the update failed, loaded twice, not supported
    kNotRegistered = -7,   // the emitter or listener to remove is not registered
};

}  // namespace KAUD
