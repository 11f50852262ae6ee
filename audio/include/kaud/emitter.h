#pragma once
// A point in space that plays named events ("group/event").

#include "vector3.h"

namespace KAUD {

class Emitter {
public:
    virtual ~Emitter() = default;
    virtual void SetPosition(const KMAT::Vector3& position) = 0;
    virtual KMAT::Vector3 GetPosition() = 0;
    // reuse: when an instance of the event is held already, only its volume
    // changes. Otherwise a new instance, started at the next update.
    virtual int PlayEvent(const char* name, float volume, bool reuse) = 0;
    virtual int StopEvent(const char* name) = 0;
    virtual int StopAllEvents() = 0;
    virtual int SetEventVolume(const char* name, float volume) = 0;
    // value 0 to 1 over the parameter's range.
    virtual int SetEventParameter(const char* event, const char* parameter, float value) = 0;
    virtual int GetEventParameter(const char* event, const char* parameter, float* value) = 0;
    virtual int IsEventPlaying(const char* name, bool* playing) = 0;
};

}  // namespace KAUD
