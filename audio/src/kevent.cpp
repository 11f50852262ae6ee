/*
 * Loads named entries from the project held by g_system and stops them. KEvent keeps a playable
 * instance and the range of each parameter, which KEmitter uses to map values, while KSound keeps
 * only an information handle. Both need g_system set and its project loaded first.
 */
#include "kaud/kevent.h"

#include "fmod/fmod_event.h"
#include "kaud/ksystem.h"
#include "kaud/results.h"

namespace KAUD {

// An event created while there is no system keeps a null flag, so its Load returns kMissing even
// if a system appears later.
KEvent::KEvent() {
    if (g_system) m_systemAlive = g_system->AliveFlag();
}

KEvent::~KEvent() {
    if (m_instance && m_systemAlive && *m_systemAlive) m_instance->stop(true);
}

int KEvent::Load(const char* name) {
    if (!name) return kMissing;
    m_name = name;
    m_eventName = name;
    if (!g_system || !g_system->m_project || !m_systemAlive || !*m_systemAlive) return kMissing;
    const FMOD_RESULT got = g_system->m_project->getEvent(name, FMOD_EVENT_DEFAULT, &m_instance);
    if (got == FMOD_ERR_EVENT_NOTFOUND) return kNotFound;
    if (got != FMOD_OK) return kFmodFailed;
    if (!m_parameters.empty()) return kFailed;
    int count = 0;
    if (m_instance->getNumParameters(&count) != FMOD_OK) return kFmodFailed;
    for (int i = 0; i < count; ++i) {
        Parameter entry;
        char* parameterName = nullptr;
        if (m_instance->getParameterByIndex(i, &entry.parameter) != FMOD_OK ||
            entry.parameter->getInfo(nullptr, &parameterName) != FMOD_OK || !parameterName) {
            return kFmodFailed;
        }
        entry.parameter->getRange(&entry.minimum, &entry.maximum);
        // The name is copied into the key, so later lookups do not depend on FMOD's string.
        m_parameters[parameterName] = entry;
    }
    return kSuccess;
}

int KEvent::Stop() {
    if (!m_instance || !m_systemAlive || !*m_systemAlive) return kSuccess;
    const FMOD_RESULT result = m_instance->stop(true);
    return result == FMOD_OK || result == FMOD_ERR_INVALID_HANDLE ? kSuccess : kFmodFailed;
}

int KSound::Load(const char* name) {
    if (!name) return kMissing;
    m_name = name;
    if (!g_system || !g_system->m_project) return kMissing;
    // An information-only handle serves for queries and cannot be played, which is why Stop has
    // nothing to do and fails.
    const FMOD_RESULT got = g_system->m_project->getEvent(name, FMOD_EVENT_INFOONLY, &m_event);
    if (got == FMOD_ERR_EVENT_NOTFOUND) return kNotFound;
    return got == FMOD_OK ? kSuccess : kFmodFailed;
}

int KSound::Stop() { return kFailed; }

}  // namespace KAUD
