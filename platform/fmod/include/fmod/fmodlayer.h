#pragma once
// Controls of our event layer that have no counterpart in the event API: the
// output used by event systems made from now on, the clock that times
// playback, a seam that makes chosen calls answer chosen results, rendering
// through the loopback device, and read-only views for tests and tools.

#include <string>
#include <vector>

#include "fmod/fmod_event.h"

namespace FMODLayer {

enum class Output {
    Device,    // the default OpenAL device (ALSOFT_DRIVERS=null gives a silent one)
    Loopback,  // an ALC_SOFT_loopback device, mixed only by RenderLoopback
    None,      // no device can be opened: no drivers
};
// Applies to event systems made after the call; Device at start.
void SetOutput(Output output);
Output GetOutput();

// Seconds on a monotonic scale; null restores the steady clock.
using Clock = double (*)();
void SetClock(Clock clock);
double Now();

// The next `count` calls of `call` (the method's name with its class, such as
// "EventSystem::init" or "Event::getState"; "FMOD_EventSystem_Create" for the
// creation function) answer `result` without doing anything; count -1: every
// call until cleared.
void InjectResult(const std::string& call, FMOD_RESULT result, int count = 1);
void ClearInjectedResults();
// The version EventSystem::getVersion reports; 0 restores FMOD_VERSION.
void SetVersion(unsigned int version);
unsigned int GetVersion();

// The loopback device's mixing rate (stereo, 32-bit float samples).
constexpr int kLoopbackRate = 44100;
// Mixes `frames` frames of interleaved stereo into samples (2 x frames
// floats). False unless the system's output is an initialised loopback device.
bool RenderLoopback(FMOD::EventSystem* system, float* samples, int frames);

// What init was given and how the output came up.
struct InitRecord {
    int initCalls = 0;
    int maxChannels = 0;
    FMOD_INITFLAGS flags = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    unsigned int dspBufferLength = 0;
    int dspNumBuffers = 0;
    int softwareRate = 0;
    bool hasDevice = false;  // an OpenAL context plays the sounds
};
InitRecord GetInitRecord(FMOD::EventSystem* system);

// An instance that is not gone (stopped or finished), in creation order.
struct InstanceView {
    std::string name;  // "group/event"
    bool started = false;
    bool playing = false;
    bool isVirtual = false;  // playing without OpenAL sources
    float volume = 1.0f;
    float pitch = 1.0f;      // the effective pitch, curves applied
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
};
std::vector<InstanceView> ListInstances(FMOD::EventSystem* system);

struct ListenerView {
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
    FMOD_VECTOR forward{0, 0, 1};
    FMOD_VECTOR up{0, 1, 0};
};
int GetNumListeners(FMOD::EventSystem* system);
ListenerView GetListener(FMOD::EventSystem* system, int listener);

// The events of the loaded project, sorted by name.
struct EventInfo {
    std::string name;
    std::string category;
    bool is3D = false;
    bool loop = false;
    std::vector<std::string> parameters;
};
std::vector<EventInfo> ListEvents(FMOD::EventSystem* system);

}  // namespace FMODLayer
