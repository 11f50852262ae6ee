// The event system: output start-up, the project, listeners and the update
// that keeps playing instances and their OpenAL sources in step.

#include <algorithm>
#include <cmath>
#include <limits>

#include "internal.h"
#include "win32/nativepath.h"

namespace fmodlayer {

namespace {

float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
FMOD_VECTOR Scale(const FMOD_VECTOR& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// The argument order sets the sign of the result; Apply relies on this to switch handedness.
FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Leaves the vector untouched and returns false when it is too short to have a direction. The
// negated comparison also catches a NaN length.
bool Normalise(FMOD_VECTOR* v) {
    const float length = std::sqrt(Dot(*v, *v));
    if (!(length > 1e-6f)) return false;
    *v = Scale(*v, 1.0f / length);
    return true;
}

EventSystemImpl* Impl(FMOD::EventSystem* system) { return static_cast<EventSystemImpl*>(system); }

}  // namespace

// The output mode is fixed here, so a later SetOutput does not affect this system.
EventSystemImpl::EventSystemImpl() {
    m_lowLevel.m_owner = this;
    m_mode = FMODLayer::GetOutput();
}

// End removes the event from m_playing, which is what makes this loop finish. The sources have to
// go back before the output that owns them closes.
EventSystemImpl::~EventSystemImpl() {
    while (!m_playing.empty()) End(m_playing.back());
    m_output.Close();
}

// Tries to open the device once only. A failure is remembered as well, and later calls just report
// whether the output is open.
bool EventSystemImpl::ProbeDevice() {
    if (!m_probed) {
        m_probed = true;
        if (m_mode != FMODLayer::Output::None) m_output.Open(m_mode);
    }
    return m_output.IsOpen();
}

// Returns seconds of sound at pitch 1. Infinity for a loop means that update never sees it as
// over; a one-shot lasts as long as its longest layer, so banks of 1.2 and 3.5 seconds give 3.5.
double EventSystemImpl::Duration(const EventDef& def) const {
    if (def.loop) return std::numeric_limits<double>::infinity();
    double longest = 0.0;
    for (const LayerDef& layer : def.layers) longest = std::max(longest, m_banks[static_cast<size_t>(layer.bank)].seconds);
    return longest;
}

// The handle keeps pointers into the project definition, so the events and their parameters must
// not be moved or changed after loading.
EventImpl* EventSystemImpl::NewHandle(const EventDef& def, bool infoOnly) {
    auto handle = std::make_unique<EventImpl>();
    handle->m_system = this;
    handle->m_def = &def;
    handle->m_infoOnly = infoOnly;
    for (size_t i = 0; i < def.parameters.size(); ++i) {
        auto parameter = std::make_unique<ParameterImpl>();
        parameter->m_event = handle.get();
        parameter->m_index = static_cast<int>(i);
        parameter->m_def = &def.parameters[i];
        parameter->m_value = def.parameters[i].initial;
        handle->m_parameters.push_back(std::move(parameter));
    }
    // The handle lives on the heap, so its address stays the same as the list grows. Ending an
    // event does not remove it from here, which is why old handles can still be asked for their
    // state.
    m_handles.push_back(std::move(handle));
    return m_handles.back().get();
}

// The event must not be in m_playing already; Event::start ends a running one first.
void EventSystemImpl::Start(EventImpl* event) {
    event->m_started = true;
    event->m_elapsed = 0.0;
    // Without this, the first update would also count the time before the start.
    event->m_lastAdvance = FMODLayer::Now();
    m_playing.push_back(event);
    if (!event->m_def->loop && Duration(*event->m_def) <= 0.0) {
        End(event);  // nothing to hear: a one-shot is over at once
        return;
    }
    // The result is ignored on purpose: without sources the event still plays by the clock, and
    // update tries again.
    Realise(event);
}

// Frees the sources and marks the handle gone but does not delete it. Since this changes
// m_playing, loops over that list must work on a copy or re-read it.
void EventSystemImpl::End(EventImpl* event) {
    for (ALuint source : event->m_sources) m_output.ReleaseSource(source);
    event->m_sources.clear();
    event->m_sourcesPaused = false;
    event->m_gone = true;
    auto found = std::find(m_playing.begin(), m_playing.end(), event);
    if (found != m_playing.end()) m_playing.erase(found);
}

// Gives a playing event its sources, all or none. True means that they were set up at the current
// elapsed time and passed through Apply.
bool EventSystemImpl::Realise(EventImpl* event) {
    if (!m_output.HasContext() || !event->m_sources.empty()) return false;
    const EventDef& def = *event->m_def;
    // One slot per layer, in layer order, with 0 for a layer that needs no source. Apply depends
    // on this order to pair each source with its LayerGain.
    std::vector<ALuint> sources(def.layers.size(), 0);
    for (size_t i = 0; i < def.layers.size(); ++i) {
        const Bank& bank = m_banks[static_cast<size_t>(def.layers[i].bank)];
        // With 2 seconds elapsed, a one-shot with banks of 1.5 and 3 seconds needs a source for
        // the second layer only.
        if (!bank.ok || (!def.loop && event->m_elapsed >= bank.seconds)) continue;  // silent, or over
        if (!m_output.AcquireSource(&sources[i])) {
            // Gives back the sources taken so far, so that a half-heard event does not hold
            // channels others could use.
            for (ALuint source : sources) m_output.ReleaseSource(source);
            return false;  // stays virtual
        }
    }
    m_output.MakeCurrent();
    for (size_t i = 0; i < def.layers.size(); ++i) {
        if (!sources[i]) continue;
        const Bank& bank = m_banks[static_cast<size_t>(def.layers[i].bank)];
        // OpenAL positions mono buffers only, so 3-D events use the mono mix.
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(def.is3D ? bank.monoBuffer : bank.buffer));
        alSourcei(sources[i], AL_LOOPING, def.loop ? AL_TRUE : AL_FALSE);
        // Joins the sound where it would be by now. Each looping layer wraps at its own length:
        // 7.5 seconds into a 2 second bank gives an offset of 1.5.
        const double offset = def.loop ? std::fmod(event->m_elapsed, bank.seconds) : event->m_elapsed;
        alSourcef(sources[i], AL_SEC_OFFSET, static_cast<float>(offset));
    }
    event->m_sources = sources;
    event->m_sourcesPaused = true;  // Apply plays them unless the category is paused
    Apply(event);
    return true;
}

void EventSystemImpl::Apply(EventImpl* event) {
    if (event->m_sources.empty()) return;
    const EventDef& def = *event->m_def;
    m_output.MakeCurrent();
    const float gain = event->Gain();
    const float pitch = event->Pitch();
    FMOD_VECTOR local{0, 0, 0};
    if (def.is3D) {
        // The nearest listener hears it; OpenAL's own listener stays at the
        // origin facing -z, so the source is placed in that listener's frame.
        FMODLayer::ListenerView listener;
        // Distances are compared squared, which gives the same order without a root. On a tie the
        // lower listener number wins, and with no listeners the default view above is used.
        float nearest = std::numeric_limits<float>::infinity();
        for (int i = 0; i < m_numListeners; ++i) {
            const FMOD_VECTOR d = Sub(event->m_position, m_listeners[i].position);
            if (Dot(d, d) < nearest) {
                nearest = Dot(d, d);
                listener = m_listeners[i];
            }
        }
        FMOD_VECTOR forward = listener.forward;
        FMOD_VECTOR up = listener.up;
        bool valid = Normalise(&forward);
        if (valid) {
            // Removes the part of up that lies along forward, so the axes are at right angles.
            // With forward (0, 0, 1), an up of (0, 1, 1) becomes (0, 1, 0).
            up = Sub(up, Scale(forward, Dot(up, forward)));
            valid = Normalise(&up);
        }
        // Reached when forward has no length or up is missing or parallel to it. Both axes are
        // replaced together, while the listener's position is kept.
        if (!valid) {
            forward = {0, 0, 1};
            up = {0, 1, 0};
        }
        // With forward (0, 0, 1) and up (0, 1, 0), right is +x in left-handed coordinates and -x
        // in right-handed ones.
        const FMOD_VECTOR right = m_rightHanded ? Cross(forward, up) : Cross(up, forward);
        const FMOD_VECTOR d = Sub(event->m_position, listener.position);
        // Forward is negated because OpenAL looks along -z: an event 5 units ahead ends up at z =
        // -5.
        local = {Dot(d, right), Dot(d, up), -Dot(d, forward)};
    }
    const bool paused = m_categories[static_cast<size_t>(def.category)]->ChainPaused();
    for (size_t i = 0; i < event->m_sources.size(); ++i) {
        const ALuint source = event->m_sources[i];
        if (!source) continue;
        alSourcef(source, AL_GAIN, gain * event->LayerGain(i));
        alSourcef(source, AL_PITCH, pitch);
        if (def.is3D) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, local.x, local.y, local.z);
            // The lower bound keeps zero and negative distances from the project out of OpenAL,
            // which refuses negative ones.
            alSourcef(source, AL_REFERENCE_DISTANCE, std::max(def.minDistance, 1e-3f));
            alSourcef(source, AL_MAX_DISTANCE, std::max(def.maxDistance, 1e-3f));
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // A 2-D sound sits on the listener with no rolloff, so distance never changes its
            // level.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
        // Play and pause are sent only when the paused state changes; gain, pitch and position
        // above are refreshed every time.
        if (paused == event->m_sourcesPaused) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(source);
        // AL_INITIAL covers sources set up just now or while paused. A stopped source is left
        // alone, otherwise resuming would replay a layer that had already ended.
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source);
    }
    // Set after the loop, because every source has to be compared with the old state.
    event->m_sourcesPaused = paused;
}

}  // namespace fmodlayer

using fmodlayer::EventSystemImpl;

FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem) {
    FMOD_LAYER_SEAM("FMOD_EventSystem_Create");
    if (!eventSystem) return FMOD_ERR_INVALID_PARAM;
    *eventSystem = new EventSystemImpl();
    return FMOD_OK;
}

namespace FMOD {

FMOD_RESULT EventSystem::getSystemObject(System** system) {
    FMOD_LAYER_SEAM("EventSystem::getSystemObject");
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = &fmodlayer::Impl(this)->m_lowLevel;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getVersion(unsigned int* version) {
    FMOD_LAYER_SEAM("EventSystem::getVersion");
    if (!version) return FMOD_ERR_INVALID_PARAM;
    *version = FMODLayer::GetVersion();
    return FMOD_OK;
}

FMOD_RESULT EventSystem::init(int maxChannels, FMOD_INITFLAGS flags, void*, FMOD_EVENT_INITFLAGS) {
    FMOD_LAYER_SEAM("EventSystem::init");
    EventSystemImpl* impl = fmodlayer::Impl(this);
    if (impl->m_initialised) return FMOD_ERR_INITIALIZED;
    if (maxChannels <= 0) return FMOD_ERR_INVALID_PARAM;
    impl->m_rightHanded = (flags & FMOD_INIT_3D_RIGHTHANDED) != 0;
    if (impl->m_record.output == FMOD_OUTPUTTYPE_NOSOUND) {
        // Closes a device that an earlier probe may have opened.
        impl->m_output.Close();
    } else if (impl->ProbeDevice() && !impl->m_output.CreateContext(impl->m_record.softwareRate, maxChannels)) {
        // m_initialised is still false here, so init can be called again after this failure.
        // Having no device at all is not an error: init succeeds and events run by the clock
        // alone.
        return FMOD_ERR_INTERNAL;
    }
    impl->m_record.initCalls += 1;
    impl->m_record.maxChannels = maxChannels;
    impl->m_record.flags = flags;
    impl->m_record.hasDevice = impl->m_output.HasContext();
    impl->m_initialised = true;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::load(const char* fileName, EventProject** project) {
    FMOD_LAYER_SEAM("EventSystem::load");
    EventSystemImpl* impl = fmodlayer::Impl(this);
    if (!fileName || !project) return FMOD_ERR_INVALID_PARAM;
    // Init has to come first because the banks' buffers are made only if a context exists by then.
    if (!impl->m_initialised) return FMOD_ERR_UNINITIALIZED;
    if (impl->m_project) return FMOD_ERR_INITIALIZED;
    const std::string file = win32::ToNativePath(fileName);
    // Read into a local, so a failed load leaves the system as it was and another file can be
    // tried.
    fmodlayer::ProjectDef def;
    bool missing = false;
    if (!fmodlayer::LoadProject(file, &def, &missing)) return missing ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FILE_BAD;
    impl->m_def = std::move(def);

    for (const fmodlayer::CategoryDef& category : impl->m_def.categories) {
        auto made = std::make_unique<fmodlayer::CategoryImpl>();
        made->m_name = category.name;
        // The parent is looked up among the categories made so far, so a parent has to come before
        // its children in the definition.
        if (category.parent >= 0) made->m_parent = impl->m_categories[static_cast<size_t>(category.parent)].get();
        impl->m_categories.push_back(std::move(made));
    }
    // A bank can serve both 2-D and 3-D events, and then gets two buffers: one as decoded and one
    // mixed to mono.
    std::vector<bool> as2D(impl->m_def.banks.size(), false);
    std::vector<bool> as3D(impl->m_def.banks.size(), false);
    for (size_t i = 0; i < impl->m_def.events.size(); ++i) {
        const fmodlayer::EventDef& event = impl->m_def.events[i];
        impl->m_eventIndex[event.name] = i;
        for (const fmodlayer::LayerDef& layer : event.layers) {
            (event.is3D ? as3D : as2D)[static_cast<size_t>(layer.bank)] = true;
        }
    }
    // Unused banks keep an empty entry, so a layer's bank index is valid in both lists.
    impl->m_banks.resize(impl->m_def.banks.size());
    for (size_t i = 0; i < impl->m_def.banks.size(); ++i) {
        const fmodlayer::BankDef& def = impl->m_def.banks[i];
        fmodlayer::Bank& bank = impl->m_banks[i];
        if (!as2D[i] && !as3D[i]) continue;  // no event plays it
        fmodlayer::SoundData sound;
        std::string error;
        // A bank that cannot be decoded does not fail the load; the problem is reported and the
        // project stays usable.
        if (!fmodlayer::DecodeSound(def.file, &sound, &error)) {
            fmodlayer::ReportProblem(file, "bank \"" + def.name + "\" (" + def.file + ") cannot be decoded (" + error +
                                               "); its events play silently");
            continue;
        }
        bank.ok = true;
        // Set before the context check, because one-shots need their length even when no device
        // plays them.
        bank.seconds = sound.Seconds();
        if (!impl->m_output.HasContext()) continue;
        if (as2D[i]) bank.buffer = impl->m_output.CreateBuffer(sound.channels <= 2 ? sound : fmodlayer::MixToMono(sound));
        if (as3D[i]) bank.monoBuffer = impl->m_output.CreateBuffer(fmodlayer::MixToMono(sound));
        // One failed buffer silences the bank for both uses. Its length is kept, so its one-shots
        // still last their normal time.
        if ((as2D[i] && !bank.buffer) || (as3D[i] && !bank.monoBuffer)) {
            fmodlayer::ReportProblem(file, "bank \"" + def.name + "\" cannot be handed to OpenAL; its events play silently");
            bank.ok = false;
        }
    }
    // Set last: a non-null project is what makes a second load fail.
    impl->m_project = std::make_unique<fmodlayer::ProjectImpl>();
    impl->m_project->m_system = impl;
    *project = impl->m_project.get();
    return FMOD_OK;
}

FMOD_RESULT EventSystem::update() {
    FMOD_LAYER_SEAM("EventSystem::update");
    EventSystemImpl* impl = fmodlayer::Impl(this);
    if (!impl->m_initialised) return FMOD_ERR_UNINITIALIZED;
    const double now = FMODLayer::Now();
    // A copy, since End erases from m_playing during the loop.
    const std::vector<fmodlayer::EventImpl*> playing = impl->m_playing;
    for (fmodlayer::EventImpl* event : playing) {
        const bool paused = impl->m_categories[static_cast<size_t>(event->m_def->category)]->ChainPaused();
        // Elapsed time counts seconds of sound: 0.1 seconds of clock at pitch 1.5 adds 0.15. A
        // clock that steps back adds nothing.
        if (!paused) event->m_elapsed += std::max(0.0, now - event->m_lastAdvance) * event->Pitch();
        // Moved on during a pause as well, so the paused time is not added on resuming.
        event->m_lastAdvance = now;
        if (event->m_elapsed >= impl->Duration(*event->m_def)) {
            impl->End(event);
            continue;
        }
        // Virtual events try again at each update and can take sources freed by events that ended
        // earlier in this pass.
        if (event->m_sources.empty()) impl->Realise(event);
        impl->Apply(event);
    }
    return FMOD_OK;
}

FMOD_RESULT EventSystem::set3DNumListeners(int numListeners) {
    FMOD_LAYER_SEAM("EventSystem::set3DNumListeners");
    if (numListeners < 0) return FMOD_ERR_INVALID_PARAM;
    // Only the count changes; listeners beyond it keep their attributes and are heard from again
    // once it covers them.
    fmodlayer::Impl(this)->m_numListeners = std::min(numListeners, EventSystemImpl::kMaxListeners);
    return FMOD_OK;
}

FMOD_RESULT EventSystem::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                                 const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
    FMOD_LAYER_SEAM("EventSystem::set3DListenerAttributes");
    if (listener < 0 || listener >= EventSystemImpl::kMaxListeners) return FMOD_ERR_INVALID_PARAM;
    // Any of the slots can be set, even one beyond the current count. Null arguments keep the old
    // values, and Apply normalises the directions when it uses them.
    FMODLayer::ListenerView& view = fmodlayer::Impl(this)->m_listeners[listener];
    if (position) view.position = *position;
    if (velocity) view.velocity = *velocity;
    if (forward) view.forward = *forward;
    if (up) view.up = *up;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getCategory(const char* name, EventCategory** category) {
    FMOD_LAYER_SEAM("EventSystem::getCategory");
    if (!name || !category) return FMOD_ERR_INVALID_PARAM;
    // Before a project is loaded the list is empty, so every name is answered as not found.
    for (const auto& made : fmodlayer::Impl(this)->m_categories) {
        if (made->m_name == name) {
            *category = made.get();
            return FMOD_OK;
        }
    }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventSystem::release() {
    FMOD_LAYER_SEAM("EventSystem::release");
    // This deletes the object the method runs on. The caller's pointer, the low-level system, the
    // project and all event, parameter and category handles are invalid afterwards.
    delete fmodlayer::Impl(this);
    return FMOD_OK;
}

}  // namespace FMOD
