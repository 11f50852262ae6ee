/*
 * Keeps the FMOD instances of one emitter and drives them from Update. PlayEvent loads an instance
 * and appends it unstarted; the next Update places it, starts it and drops it once FMOD no longer
 * reports it as playing. Calls that take a name act on the first event of that name in m_events.
 * The emitter can outlive its KSystem, so the shared alive flag is checked before an instance or
 * parameter is touched.
 */
#include "kaud/kemitter.h"

#include <algorithm>
#include <cstring>

#include "fmod/fmod_event.h"
#include "fmodcoordinates.h"
#include "kaud/ksystem.h"
#include "kaud/results.h"

namespace KAUD {

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A result of a call that touches an instance: a gone instance counts as done.
bool Touched(FMOD_RESULT result) { return result == FMOD_OK || result == FMOD_ERR_INVALID_HANDLE; }

}  // namespace

KEmitter::KEmitter(KSystem* system) : m_system(system) {
    // The flag is shared and outlives the system, so SystemAlive can answer without going through
    // m_system.
    if (system) m_systemAlive = system->AliveFlag();
}

KEmitter::~KEmitter() {
    m_events.clear();  // each event stops, or does nothing when the system is gone
}

int KEmitter::Find(const char* name) const {
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i]->m_eventName == name) return static_cast<int>(i);
    }
    return -1;
}

void KEmitter::Drop(size_t index) {
    m_events[index].GetReferenceCount()->Release();
    // Order is not kept: dropping index 0 of A, B, C leaves C, B. A caller walking the list must
    // look at the same index again.
    m_events[index] = m_events.back();
    m_events.pop_back();
}

int KEmitter::PlayEvent(const char* name, float volume, bool reuse) {
    if (!name) return kMissing;
    if (!SystemAlive()) return kMissing;
    if (reuse) {
        const int found = Find(name);
        if (found >= 0) {
            KEvent& event = *m_events[static_cast<size_t>(found)];
            event.m_volume = Clamp01(volume);
            // A reused event only gets the new volume; it is not restarted, and further events of
            // the same name keep theirs.
            return Touched(event.m_instance->setVolume(event.m_volume)) ? kSuccess : kFmodFailed;
        }
    }
    KUTL::KelvoPointer<KEvent> event(new KEvent());
    // Every load failure turns into kFmodFailed here, so the caller cannot tell an unknown event
    // from an FMOD error.
    if (event->Load(name) != kSuccess) return kFmodFailed;
    event->m_volume = Clamp01(volume);
    if (!Touched(event->m_instance->setVolume(event->m_volume))) return kFmodFailed;
    // Appended only after loading and setting the volume worked, so the other methods can use
    // m_instance without a null check.
    m_events.push_back(event);
    return kSuccess;
}

int KEmitter::StopEvent(const char* name) {
    if (!name) return kMissing;
    const int found = Find(name);
    if (found < 0) return kFmodFailed;
    Drop(static_cast<size_t>(found));
    return kSuccess;
}

int KEmitter::StopAllEvents() {
    for (KUTL::KelvoPointer<KEvent>& event : m_events) event.GetReferenceCount()->Release();
    m_events.clear();
    return kSuccess;
}

int KEmitter::SetEventVolume(const char* name, float volume) {
    if (!name) return kMissing;
    const int found = Find(name);
    if (found < 0) return kMissing;
    KEvent& event = *m_events[static_cast<size_t>(found)];
    event.m_volume = Clamp01(volume);
    if (!SystemAlive()) return kMissing;
    return Touched(event.m_instance->setVolume(event.m_volume)) ? kSuccess : kFmodFailed;
}

int KEmitter::SetEventParameter(const char* eventName, const char* parameterName, float value) {
    if (!eventName || !parameterName) return kMissing;
    const int found = Find(eventName);
    if (found < 0) return kMissing;
    KEvent& event = *m_events[static_cast<size_t>(found)];
    auto parameter = event.m_parameters.find(parameterName);
    if (parameter == event.m_parameters.end()) return kMissing;
    if (!SystemAlive()) return kMissing;
    const KEvent::Parameter& p = parameter->second;
    // Clamps to 0..1 and stops at 99 percent of the range, short of the maximum: with a range of 0
    // to 10, 0.5 gives 4.95, and both 1 and 4 give 9.9.
    const float fmodValue = p.minimum + (p.maximum - p.minimum) * Clamp01(value) * 0.99f;
    return p.parameter->setValue(fmodValue) == FMOD_OK ? kSuccess : kFmodFailed;
}

int KEmitter::GetEventParameter(const char* eventName, const char* parameterName, float* value) {
    if (!value || !eventName || !parameterName) return kMissing;
    const int found = Find(eventName);
    if (found < 0) return kMissing;
    KEvent& event = *m_events[static_cast<size_t>(found)];
    auto parameter = event.m_parameters.find(parameterName);
    if (parameter == event.m_parameters.end()) return kMissing;
    if (!SystemAlive()) return kMissing;
    const KEvent::Parameter& p = parameter->second;
    float fmodValue = 0.0f;
    if (p.parameter->getValue(&fmodValue) != FMOD_OK) return kFmodFailed;
    *value = (fmodValue - p.minimum) / (p.maximum - p.minimum);
    return kSuccess;
}

int KEmitter::IsEventPlaying(const char* name, bool* playing) {
    if (!playing) return kFmodFailed;
    if (!name) return kMissing;
    const int found = Find(name);
    // An unknown name or a gone system is an answer, not an error: nothing of that name plays.
    if (found < 0 || !SystemAlive()) {
        *playing = false;
        return kSuccess;
    }
    FMOD_EVENT_STATE state = 0;
    const FMOD_RESULT result = m_events[static_cast<size_t>(found)]->m_instance->getState(&state);
    if (result == FMOD_ERR_INVALID_HANDLE) {
        *playing = false;
        return kSuccess;
    }
    if (result != FMOD_OK) return kFmodFailed;
    *playing = (state & FMOD_EVENT_STATE_PLAYING) != 0;
    return kSuccess;
}

int KEmitter::Update(float dt) {
    if (!SystemAlive()) return kMissing;
    // Without this the first velocity would be measured from the initial m_previousPosition, as if
    // the emitter had jumped to its place.
    if (m_firstUpdate) {
        m_previousPosition = m_position;
        m_firstUpdate = false;
    }
    // A zero dt gives no velocity instead of a division by zero.
    const KMAT::Vector3 velocity = dt != 0.0f ? (m_position - m_previousPosition) / dt : KMAT::Vector3();
    const FMOD_VECTOR position = ToFmod(m_position);
    const FMOD_VECTOR fmodVelocity = ToFmod(velocity);
    // The index advances only past a kept event, because Drop puts the last event at i and that
    // one still needs its turn in this pass.
    for (size_t i = 0; i < m_events.size();) {
        KEvent& event = *m_events[i];
        const FMOD_RESULT placed = event.m_instance->set3DAttributes(&position, &fmodVelocity);
        if (placed == FMOD_ERR_INVALID_HANDLE) {
            Drop(i);
            continue;
        }
        if (placed != FMOD_OK) return kFmodFailed;
        // Starting comes after placing, so the event is first heard from the right spot. A failed
        // start leaves the flag set and the next update tries again.
        if (event.m_needsStart) {
            if (event.m_instance->start() != FMOD_OK) return kFmodFailed;
            event.m_needsStart = false;
        }
        // Read after the start, otherwise a new event would count as not playing and be dropped.
        FMOD_EVENT_STATE state = 0;
        const FMOD_RESULT read = event.m_instance->getState(&state);
        if (read != FMOD_OK && read != FMOD_ERR_INVALID_HANDLE) return kFmodFailed;
        if (read == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING)) {
            ++i;
        } else {
            Drop(i);
        }
    }
    m_previousPosition = m_position;
    return kSuccess;
}

}  // namespace KAUD
