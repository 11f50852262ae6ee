#pragma once
// The objects behind the event API's handles.

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fmod/fmodlayer.h"
#include "projectdata.h"
#include "sounddata.h"

namespace fmodlayer {

// FMOD_OK unless a result was injected for the call (and uses one up).
FMOD_RESULT Injected(const char* call);

#define FMOD_LAYER_SEAM(call)                                                        \
    do {                                                                             \
        if (const FMOD_RESULT injected = ::fmodlayer::Injected(call); injected != FMOD_OK) \
            return injected;                                                         \
    } while (false)

// The OpenAL device and context of one event system, its buffers and its pool
// of sources.
class OpenALOutput {
public:
    ~OpenALOutput() { Close(); }

    // Opens the device of the mode (not for Output::None); false when none opens.
    bool Open(FMODLayer::Output mode);
    bool IsOpen() const { return m_device != nullptr; }
    bool IsLoopback() const { return m_loopback; }
    std::string DeviceName() const;
    // The context at the rate (0: the device's own) with up to maxSources sources.
    bool CreateContext(int rate, int maxSources);
    bool HasContext() const { return m_context != nullptr; }
    // Deletes sources, buffers, context and device.
    void Close();

    void MakeCurrent() const;
    // 0 when the buffer cannot be made.
    ALuint CreateBuffer(const SoundData& sound);
    // False when every source the device gives is in use.
    bool AcquireSource(ALuint* source);
    // Stops and rewinds the source and returns it to the pool.
    void ReleaseSource(ALuint source);
    bool Render(float* samples, int frames);

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    int m_maxSources = 0;
    std::vector<ALuint> m_sources;
    std::vector<ALuint> m_freeSources;
    std::vector<ALuint> m_buffers;
};

class EventSystemImpl;
class EventImpl;

class CategoryImpl : public FMOD::EventCategory {
public:
    std::string m_name;
    CategoryImpl* m_parent = nullptr;
    float m_volume = 1.0f;
    bool m_paused = false;

    float ChainVolume() const { return m_volume * (m_parent ? m_parent->ChainVolume() : 1.0f); }
    bool ChainPaused() const { return m_paused || (m_parent && m_parent->ChainPaused()); }
};

struct Bank {
    bool ok = false;
    double seconds = 0.0;
    ALuint buffer = 0;      // as decoded, for 2-D events
    ALuint monoBuffer = 0;  // mixed to mono, for 3-D events
};

class ParameterImpl : public FMOD::EventParameter {
public:
    EventImpl* m_event = nullptr;
    int m_index = 0;
    const ParameterDef* m_def = nullptr;
    float m_value = 0.0f;
};

class EventImpl : public FMOD::Event {
public:
    EventSystemImpl* m_system = nullptr;
    const EventDef* m_def = nullptr;
    bool m_infoOnly = false;
    bool m_started = false;
    bool m_gone = false;
    float m_volume = 1.0f;
    FMOD_VECTOR m_position{0, 0, 0};
    FMOD_VECTOR m_velocity{0, 0, 0};
    std::vector<std::unique_ptr<ParameterImpl>> m_parameters;
    double m_elapsed = 0.0;      // seconds of sound played, pitch applied
    double m_lastAdvance = 0.0;  // clock time m_elapsed was brought up to
    std::vector<ALuint> m_sources;  // one per layer (0 for a silent layer); empty while virtual
    bool m_sourcesPaused = false;

    float Pitch() const;
    float Gain() const;  // of the event, before the layers
    float LayerGain(size_t layer) const;
};

class ProjectImpl : public FMOD::EventProject {
public:
    EventSystemImpl* m_system = nullptr;
};

class SystemImpl : public FMOD::System {
public:
    EventSystemImpl* m_owner = nullptr;
};

class EventSystemImpl : public FMOD::EventSystem {
public:
    EventSystemImpl();
    ~EventSystemImpl();

    // Opens the device of the output mode once; true when there is one.
    bool ProbeDevice();
    void Start(EventImpl* event);
    void End(EventImpl* event);
    double Duration(const EventDef& def) const;  // of the longest layer; loops never end
    // Gives a virtual instance its sources and plays them from its position.
    bool Realise(EventImpl* event);
    void Apply(EventImpl* event);
    EventImpl* NewHandle(const EventDef& def, bool infoOnly);

    SystemImpl m_lowLevel;
    FMODLayer::Output m_mode = FMODLayer::Output::Device;
    bool m_probed = false;
    bool m_initialised = false;
    bool m_rightHanded = false;
    FMODLayer::InitRecord m_record;
    OpenALOutput m_output;

    std::unique_ptr<ProjectImpl> m_project;
    ProjectDef m_def;
    std::map<std::string, size_t> m_eventIndex;
    std::vector<Bank> m_banks;
    std::vector<std::unique_ptr<CategoryImpl>> m_categories;
    std::vector<std::unique_ptr<EventImpl>> m_handles;
    std::map<size_t, EventImpl*> m_infoHandles;
    std::vector<EventImpl*> m_playing;  // started and not gone

    static constexpr int kMaxListeners = 4;
    FMODLayer::ListenerView m_listeners[kMaxListeners];
    int m_numListeners = 1;
};

}  // namespace fmodlayer
