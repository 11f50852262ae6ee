#pragma once
// The event layer: an event system that loads one event project (our own XML
// format, described in Game/Sound/README.md), hands out event instances by
// "group/event" name and plays them through OpenAL Soft.
//
// Handles stay valid until the event system is released: a stopped or finished
// instance answers FMOD_ERR_INVALID_HANDLE to every call but getState, which
// reports it not playing.

#include "fmod/fmod.h"

typedef unsigned int FMOD_EVENT_MODE;
#define FMOD_EVENT_DEFAULT 0x00000000   // a playable instance
#define FMOD_EVENT_INFOONLY 0x00000002  // a handle for information only

typedef unsigned int FMOD_EVENT_STATE;
#define FMOD_EVENT_STATE_READY 0x00000001
#define FMOD_EVENT_STATE_PLAYING 0x00000010
#define FMOD_EVENT_STATE_VIRTUAL 0x00000080  // playing without a source

typedef unsigned int FMOD_EVENT_INITFLAGS;
#define FMOD_EVENT_INIT_NORMAL 0x00000000

// The layer's version: 4.44.20.
#define FMOD_VERSION 0x00044420

namespace FMOD {

class EventSystem;
class EventProject;
class Event;
class EventParameter;
class EventCategory;

}  // namespace FMOD

// Makes an event system; release it with EventSystem::release.
FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem);

namespace FMOD {

class EventSystem {
public:
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT getVersion(unsigned int* version);
    // Opens the output (the OpenAL device and a context with maxChannels
    // sources at most, unless the output is "no sound"). FMOD_INIT_3D_RIGHTHANDED
    // selects right-handed coordinates, otherwise left-handed.
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData, FMOD_EVENT_INITFLAGS eventFlags);
    // Loads the project file (Windows-style path text) with its categories and
    // banks. One project per event system.
    FMOD_RESULT load(const char* fileName, EventProject** project);
    // Advances every playing instance by the clock, ends one-shots whose sound
    // is over and brings the sources up to date.
    FMOD_RESULT update();
    // Up to four listeners are heard from (a larger count counts as four, and
    // listener numbers from 4 up are refused); a 3-D event is heard from the
    // nearest. With none, a listener at the origin with the default
    // orientation (forward 0, 0, 1; up 0, 1, 0) hears everything.
    FMOD_RESULT set3DNumListeners(int numListeners);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    // Categories by exact name ("master", "music", ...), from the loaded project.
    FMOD_RESULT getCategory(const char* name, EventCategory** category);
    // Stops everything, closes the output and deletes the system, its project
    // and every handle it gave out.
    FMOD_RESULT release();

protected:
    EventSystem() = default;
    ~EventSystem() = default;
};

class EventProject {
public:
    // mode FMOD_EVENT_DEFAULT: a new instance (not playing until start);
    // FMOD_EVENT_INFOONLY: the event's information handle, which cannot play.
    FMOD_RESULT getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event);
    FMOD_RESULT release();

protected:
    EventProject() = default;
    ~EventProject() = default;
};

class Event {
public:
    FMOD_RESULT start();
    FMOD_RESULT stop(bool immediate = false);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Position and velocity in the system's coordinates. Velocities are kept
    // but not applied: there is no Doppler shift.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                const FMOD_VECTOR* orientation = nullptr);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity);
    // FMOD_EVENT_STATE_PLAYING from start until stopped or, for a one-shot,
    // until its longest layer ends.
    FMOD_RESULT getState(FMOD_EVENT_STATE* state);
    FMOD_RESULT getNumParameters(int* numParameters);
    FMOD_RESULT getParameterByIndex(int index, EventParameter** parameter);

protected:
    Event() = default;
    ~Event() = default;
};

class EventParameter {
public:
    // The index within its event and the parameter's name (owned by the layer).
    FMOD_RESULT getInfo(int* index, char** name);
    FMOD_RESULT getRange(float* minimum, float* maximum);
    // Clamped to the range.
    FMOD_RESULT setValue(float value);
    FMOD_RESULT getValue(float* value);

protected:
    EventParameter() = default;
    ~EventParameter() = default;
};

// Volumes multiply down the category tree; a paused category pauses the
// events of its own and of every category below it.
class EventCategory {
public:
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);

protected:
    EventCategory() = default;
    ~EventCategory() = default;
};

}  // namespace FMOD
