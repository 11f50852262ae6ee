/*
 * Starts the FMOD event system, loads the project and feeds it the listeners and emitters.
 * Initialize has to succeed before Update does any work. Each Update sends the listeners, lets the
 * emitters place and start their events, and then runs FMOD's own update. The lists in Manager3D
 * share ownership with the callers, and m_alive tells objects that outlive the system to leave
 * FMOD alone.
 */
#include "kaud/ksystem.h"

#include <cstring>

#include "fmod/fmod_event.h"
#include "fmodcoordinates.h"
#include "kaud/results.h"

namespace KAUD {

// The constructor does not set this. It has to be set separately before anything is loaded,
// because KEvent and KSound find the project through it.
KSystem* g_system = nullptr;

namespace {

// FMOD packs a version as hexadecimal digits, here 4.44.20, so a plain integer comparison orders
// versions correctly.
constexpr unsigned int kRequiredVersion = 0x00044420;
constexpr int kFirstChannels = 100;
// ToFmod is a pure rotation and keeps the engine's right-handed axes, so FMOD has to be told;
// otherwise left and right would not match.
constexpr FMOD_INITFLAGS kInitFlags = FMOD_INIT_3D_RIGHTHANDED;

}  // namespace

KSystem::KSystem(const KUTL::Path& mediaPath, int maxChannels) : m_maxChannels(maxChannels), m_mediaPath(mediaPath) {
    m_manager.m_system = this;
}

KSystem::~KSystem() {
    // Objects nobody else holds go now, stopping their events on a live system.
    m_sounds.clear();
    m_manager.m_emitters.clear();
    m_manager.m_listeners.clear();
    *m_alive = false;
    // The flag is already false here: release invalidates the instances, and an event still held
    // elsewhere would otherwise stop one of them in its destructor.
    if (m_eventSystem) m_eventSystem->release();
    m_eventSystem = nullptr;
    m_project = nullptr;
    if (g_system == this) g_system = nullptr;
}

int KSystem::Initialize() {
    // A failure after the event system was created keeps the pointer, so a second attempt on the
    // same object also ends here.
    if (m_eventSystem) return kFailed;
    FMOD::System* lowLevel = nullptr;
    unsigned int version = 0;
    if (FMOD_EventSystem_Create(&m_eventSystem) != FMOD_OK) {
        m_eventSystem = nullptr;
        return kFmodFailed;
    }
    if (m_eventSystem->getSystemObject(&lowLevel) != FMOD_OK || m_eventSystem->getVersion(&version) != FMOD_OK) {
        return kFmodFailed;
    }
    if (version < kRequiredVersion) return kMissing;
    int drivers = 0;
    if (lowLevel->getNumDrivers(&drivers) != FMOD_OK) return kFmodFailed;
    // Without a sound device the output is set to silent, so the event system still starts and
    // events can be driven as usual.
    if (drivers > 0) {
        FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
        if (lowLevel->getDriverCaps(0, &m_driverCaps, nullptr, &speakerMode) != FMOD_OK) return kFmodFailed;
        m_speakerMode = speakerMode;
        // Speaker mode, buffer size and mixer format have to be set before init, hence their place
        // here.
        if (lowLevel->setSpeakerMode(speakerMode) != FMOD_OK) return kFmodFailed;
        // Emulated hardware needs more buffering: 10 blocks of 1024 samples hold about 213 ms at
        // 48000 Hz.
        if ((m_driverCaps & FMOD_CAPS_HARDWARE_EMULATED) && lowLevel->setDSPBufferSize(1024, 10) != FMOD_OK) {
            return kFmodFailed;
        }
        char name[256] = {};
        if (lowLevel->getDriverInfo(0, name, sizeof name) != FMOD_OK) return kFmodFailed;
        if (std::strstr(name, "SigmaTel") &&
            lowLevel->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, FMOD_DSP_RESAMPLER_LINEAR) != FMOD_OK) {
            return kFmodFailed;
        }
    } else if (lowLevel->setOutput(FMOD_OUTPUTTYPE_NOSOUND) != FMOD_OK) {
        return kFmodFailed;
    }
    FMOD_RESULT started = m_eventSystem->init(kFirstChannels, kInitFlags, nullptr, FMOD_EVENT_INIT_NORMAL);
    // The device could not create its buffer with the chosen speaker mode, so one more attempt is
    // made in stereo, with the caller's channel count in place of kFirstChannels.
    if (started == FMOD_ERR_OUTPUT_CREATEBUFFER) {
        if (lowLevel->setSpeakerMode(FMOD_SPEAKERMODE_STEREO) != FMOD_OK) return kFmodFailed;
        started = m_eventSystem->init(m_maxChannels, kInitFlags, nullptr, FMOD_EVENT_INIT_NORMAL);
    }
    if (started != FMOD_OK) return kFmodFailed;
    const KUTL::Path project = m_mediaPath + KUTL::Path("SUNDREL_AUDIO.fev");
    if (m_eventSystem->load(project.GetFullPath().c_str(), &m_project) != FMOD_OK) {
        // Kept null so that later loads of events and sounds return kMissing.
        m_project = nullptr;
        return kFmodFailed;
    }
    // Set last, so a start that stopped halfway still counts as not loaded.
    m_loaded = true;
    return kSuccess;
}

int KSystem::GetStatus() { return m_loaded ? kFailed : kMissing; }

int KSystem::Update(float dt) {
    if (!m_loaded) return kMissing;
    // Goes before FMOD's update so that this frame's positions and starts are part of it.
    m_manager.Update(dt);
    return m_eventSystem->update() == FMOD_OK ? kSuccess : kFailed;
}

void Manager3D::Update(float dt) {
    FMOD::EventSystem* events = m_system->m_eventSystem;
    // Sent on each update, so listeners created or removed since the last one are counted before
    // their numbers are used.
    events->set3DNumListeners(static_cast<int>(m_listeners.size()));
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        KListener& listener = *m_listeners[i];
        if (listener.m_firstUpdate) {
            listener.m_firstUpdate = false;
            listener.m_previousPosition = listener.m_position;
        }
        const KMAT::Vector3 velocity =
            dt != 0.0f ? (listener.m_position - listener.m_previousPosition) / dt : KMAT::Vector3();
        const FMOD_VECTOR position = ToFmod(listener.m_position);
        const FMOD_VECTOR fmodVelocity = ToFmod(velocity);
        const FMOD_VECTOR forward = ToFmod(listener.m_forward);
        const FMOD_VECTOR up = ToFmod(listener.m_up);
        events->set3DListenerAttributes(static_cast<int>(i), &position, &fmodVelocity, &forward, &up);
        listener.m_previousPosition = listener.m_position;
    }
    // The results are dropped, so one failing emitter neither holds back the others nor changes
    // what KSystem::Update returns.
    for (KUTL::KelvoPointer<KEmitter>& emitter : m_emitters) emitter->Update(dt);
}

int KSystem::LoadSound(const char* name) {
    if (!name) return kMissing;
    // The same name serves twice: as a file in the media folder and as the event name in the
    // project.
    if (!(m_mediaPath + KUTL::Path(name)).Exists()) return kNotFound;
    KUTL::KelvoPointer<KSound> sound(new KSound());
    const int result = sound->Load(name);
    // emplace does not replace an entry, so loading a name again keeps the first sound and
    // discards the new one.
    if (result == kSuccess) m_sounds.emplace(name, sound);
    return result;
}

namespace {

// Finds the object by identity: kNotRegistered, or releases it and moves the
// last entry into its place.
template <typename T, typename Interface>
int RemoveFrom(std::vector<KUTL::KelvoPointer<T>>& list, const KUTL::KelvoPointer<Interface>& object) {
    if (!object.Get()) return kNotRegistered;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == object) {
            list[i].GetReferenceCount()->Release();
            list[i] = list.back();
            list.pop_back();
            return kSuccess;
        }
    }
    return kNotRegistered;
}

}  // namespace

int KSystem::RemoveEmitter(KUTL::KelvoPointer<Emitter> emitter) { return RemoveFrom(m_manager.m_emitters, emitter); }

int KSystem::RemoveListener(KUTL::KelvoPointer<Listener> listener) {
    return RemoveFrom(m_manager.m_listeners, listener);
}

int KSystem::CreateListener(KUTL::KelvoPointer<Listener>* listener) {
    if (!listener) return kMissing;
    m_manager.m_listeners.push_back(KUTL::KelvoPointer<KListener>(new KListener()));
    *listener = m_manager.m_listeners.back().Convert<Listener>();
    return kSuccess;
}

int KSystem::CreateEmitter(KUTL::KelvoPointer<Emitter>* emitter) {
    if (!emitter) return kMissing;
    // The list holds a reference of its own, so the emitter keeps playing after the caller drops
    // its pointer, until RemoveEmitter or the end of the system.
    m_manager.m_emitters.push_back(KUTL::KelvoPointer<KEmitter>(new KEmitter(this)));
    *emitter = m_manager.m_emitters.back().Convert<Emitter>();
    return kSuccess;
}

namespace {

// Null stands for no event system, no name or a name FMOD does not know; the callers turn all
// three into kMissing.
FMOD::EventCategory* FindCategory(FMOD::EventSystem* events, const char* name) {
    FMOD::EventCategory* category = nullptr;
    if (!events || !name || events->getCategory(name, &category) != FMOD_OK) return nullptr;
    return category;
}

}  // namespace

int KSystem::SetCategoryVolume(const char* name, float volume) {
    FMOD::EventCategory* category = FindCategory(m_eventSystem, name);
    if (!category) return kMissing;
    return category->setVolume(volume) == FMOD_OK ? kSuccess : kFmodFailed;
}

int KSystem::GetCategoryVolume(const char* name, float* volume) {
    // A null output skips the lookup and so shares the kMissing path with an unknown category.
    FMOD::EventCategory* category = volume ? FindCategory(m_eventSystem, name) : nullptr;
    if (!category) return kMissing;
    return category->getVolume(volume) == FMOD_OK ? kSuccess : kFmodFailed;
}

int KSystem::SetCategoryPlaying(const char* name, bool playing) {
    FMOD::EventCategory* category = FindCategory(m_eventSystem, name);
    if (!category) return kMissing;
    return category->setPaused(!playing) == FMOD_OK ? kSuccess : kFmodFailed;
}

int KSystem::IsCategoryPlaying(const char* name, bool* playing) {
    FMOD::EventCategory* category = playing ? FindCategory(m_eventSystem, name) : nullptr;
    if (!category) return kMissing;
    bool paused = false;
    if (category->getPaused(&paused) != FMOD_OK) return kFmodFailed;
    *playing = !paused;
    return kSuccess;
}

}  // namespace KAUD
