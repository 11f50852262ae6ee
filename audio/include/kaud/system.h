#pragma once
// The process-wide audio system: the event project, emitters, listeners and
// the categories "master", "music" and "effects".

#include "kelvopointer.h"
#include "path.h"

namespace KAUD {

class Emitter;
class Listener;

class System {
public:
    // Releases the object (every pointer to it reads empty) and drops it from
    // its list; kNotRegistered when it is not in the list.
    virtual int RemoveEmitter(KUTL::KelvoPointer<Emitter> emitter) = 0;
    virtual int RemoveListener(KUTL::KelvoPointer<Listener> listener) = 0;
    virtual ~System() = default;
    virtual int Initialize() = 0;
    // kFailed when the event project is loaded, kMissing when it is not.
    virtual int GetStatus() = 0;
    virtual int Update(float dt) = 0;
    virtual KUTL::Path GetMediaPath() = 0;
    virtual int LoadSound(const char* name) = 0;
    virtual int CreateListener(KUTL::KelvoPointer<Listener>* listener) = 0;
    virtual int CreateEmitter(KUTL::KelvoPointer<Emitter>* emitter) = 0;
    virtual int SetCategoryVolume(const char* category, float volume) = 0;
    virtual int GetCategoryVolume(const char* category, float* volume) = 0;
    virtual int SetCategoryPlaying(const char* category, bool playing) = 0;
    virtual int IsCategoryPlaying(const char* category, bool* playing) = 0;
};

}  // namespace KAUD
