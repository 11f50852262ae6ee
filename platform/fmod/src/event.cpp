// Event instances, their parameters, categories and the project.

#include <algorithm>
#include <cstring>

#include "internal.h"

namespace fmodlayer {

namespace {

// Multiplies together the curves, over all the event's parameters, that match both target and
// layer, each evaluated at its parameter's current value. With no match the product stays 1, so an
// event without curves is unchanged. Layer -1 stands for curves of the whole event. Two matching
// curves giving 0.5 and 0.8 yield 0.4.
float CurveProduct(const EventImpl& event, CurveDef::Target target, int layer) {
    float product = 1.0f;
    for (const auto& parameter : event.m_parameters) {
        for (const CurveDef& curve : parameter->m_def->curves) {
            if (curve.target == target && curve.layer == layer) product *= curve.Evaluate(parameter->m_value);
        }
    }
    return product;
}

// These downcasts are unchecked. They hold because NewHandle and load make every handle they give
// out as the Impl type.
EventImpl* Impl(FMOD::Event* event) { return static_cast<EventImpl*>(event); }
ParameterImpl* Impl(FMOD::EventParameter* parameter) { return static_cast<ParameterImpl*>(parameter); }
CategoryImpl* Impl(FMOD::EventCategory* category) { return static_cast<CategoryImpl*>(category); }

}  // namespace

// Pitch also scales how fast update advances m_elapsed, so a one-shot ends together with its
// sound: a 3 second bank at pitch 2 is over after 1.5 seconds of clock time.
float EventImpl::Pitch() const { return m_def->pitch * CurveProduct(*this, CurveDef::Target::Pitch, -1); }

// Nothing is cached here. Apply calls this afresh, so a change to the event, its category or a
// parameter is heard from the next update on.
float EventImpl::Gain() const {
    const CategoryImpl& category = *m_system->m_categories[static_cast<size_t>(m_def->category)];
    return m_volume * m_def->volume * category.ChainVolume() * CurveProduct(*this, CurveDef::Target::Volume, -1);
}

// Covers only the layer's own share; Apply multiplies it by Gain. An event gain of 0.5 and a layer
// gain of 0.4 reach the source as 0.2.
float EventImpl::LayerGain(size_t layer) const {
    return m_def->layers[layer].volume * CurveProduct(*this, CurveDef::Target::LayerVolume, static_cast<int>(layer));
}

}  // namespace fmodlayer

using fmodlayer::Impl;

namespace FMOD {

FMOD_RESULT EventProject::getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event) {
    // The seam stands first in each API method, so an injected result is answered before arguments
    // are checked or state is touched.
    FMOD_LAYER_SEAM("EventProject::getEvent");
    if (!name || !event) return FMOD_ERR_INVALID_PARAM;
    fmodlayer::EventSystemImpl* system = static_cast<fmodlayer::ProjectImpl*>(this)->m_system;
    auto found = system->m_eventIndex.find(name);
    if (found == system->m_eventIndex.end()) return FMOD_ERR_EVENT_NOTFOUND;
    const fmodlayer::EventDef& def = system->m_def.events[found->second];
    if (mode & FMOD_EVENT_INFOONLY) {
        // A reference to the slot, so the assignment below fills the cache: later information
        // requests for this event get the same handle. The other branch makes a new instance on
        // every call.
        fmodlayer::EventImpl*& info = system->m_infoHandles[found->second];
        if (!info) info = system->NewHandle(def, true);
        *event = info;
    } else {
        *event = system->NewHandle(def, false);
    }
    return FMOD_OK;
}

FMOD_RESULT EventProject::release() {
    FMOD_LAYER_SEAM("EventProject::release");
    return FMOD_OK;  // the project lives as long as its event system
}

FMOD_RESULT Event::start() {
    FMOD_LAYER_SEAM("Event::start");
    fmodlayer::EventImpl* event = Impl(this);
    if (event->m_infoOnly) return FMOD_ERR_EVENT_INFOONLY;
    // A stopped or finished instance cannot be started again; the caller has to get a new one from
    // the project.
    if (event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    if (event->m_started) {  // from the beginning again
        // End gives back the sources and takes the event off the playing list, so that Start does
        // not list it twice. It also marks the event gone, which has to be undone before the
        // restart.
        event->m_system->End(event);
        event->m_gone = false;
    }
    // Start may end the event at once if it has no sound to time. The result is still FMOD_OK, and
    // later calls find the handle gone.
    event->m_system->Start(event);
    return FMOD_OK;
}

// The immediate flag is ignored: there is no fade, and the sources are released at once. Stopping
// an instance that was never started also uses it up.
FMOD_RESULT Event::stop(bool) {
    FMOD_LAYER_SEAM("Event::stop");
    fmodlayer::EventImpl* event = Impl(this);
    if (event->m_infoOnly) return FMOD_OK;
    if (event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    event->m_system->End(event);
    return FMOD_OK;
}

FMOD_RESULT Event::setVolume(float volume) {
    FMOD_LAYER_SEAM("Event::setVolume");
    fmodlayer::EventImpl* event = Impl(this);
    if (event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    // Negative volumes become 0; there is no upper limit.
    event->m_volume = std::max(volume, 0.0f);
    return FMOD_OK;
}

FMOD_RESULT Event::getVolume(float* volume) {
    FMOD_LAYER_SEAM("Event::getVolume");
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    if (Impl(this)->m_gone) return FMOD_ERR_INVALID_HANDLE;
    *volume = Impl(this)->m_volume;
    return FMOD_OK;
}

// A null position or velocity leaves the stored one as it was, and the orientation is ignored.
// Apply reads the new position at the next update.
FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity, const FMOD_VECTOR*) {
    FMOD_LAYER_SEAM("Event::set3DAttributes");
    fmodlayer::EventImpl* event = Impl(this);
    if (event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    if (position) event->m_position = *position;
    if (velocity) event->m_velocity = *velocity;
    return FMOD_OK;
}

FMOD_RESULT Event::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity) {
    FMOD_LAYER_SEAM("Event::get3DAttributes");
    fmodlayer::EventImpl* event = Impl(this);
    if (event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    if (position) *position = event->m_position;
    if (velocity) *velocity = event->m_velocity;
    return FMOD_OK;
}

FMOD_RESULT Event::getState(FMOD_EVENT_STATE* state) {
    FMOD_LAYER_SEAM("Event::getState");
    if (!state) return FMOD_ERR_INVALID_PARAM;
    const fmodlayer::EventImpl* event = Impl(this);
    *state = 0;
    // A gone instance matches neither branch, so it gets state 0 together with FMOD_OK.
    if (event->m_started && !event->m_gone) {
        *state = FMOD_EVENT_STATE_PLAYING;
        // Without a context no event ever has sources, so the virtual flag is kept for events that
        // lack them although a context exists.
        if (event->m_sources.empty() && event->m_system->m_output.HasContext()) *state |= FMOD_EVENT_STATE_VIRTUAL;
    } else if (!event->m_gone) {
        *state = FMOD_EVENT_STATE_READY;
    }
    return FMOD_OK;
}

// There is no check for a gone instance here: the parameter list stays with the handle, and
// information handles answer too.
FMOD_RESULT Event::getNumParameters(int* numParameters) {
    FMOD_LAYER_SEAM("Event::getNumParameters");
    if (!numParameters) return FMOD_ERR_INVALID_PARAM;
    *numParameters = static_cast<int>(Impl(this)->m_parameters.size());
    return FMOD_OK;
}

FMOD_RESULT Event::getParameterByIndex(int index, EventParameter** parameter) {
    FMOD_LAYER_SEAM("Event::getParameterByIndex");
    fmodlayer::EventImpl* event = Impl(this);
    // The index is checked as a signed value before the cast to size_t, which would turn -1 into a
    // huge index.
    if (!parameter || index < 0 || index >= static_cast<int>(event->m_parameters.size())) return FMOD_ERR_INVALID_PARAM;
    *parameter = event->m_parameters[static_cast<size_t>(index)].get();
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getInfo(int* index, char** name) {
    FMOD_LAYER_SEAM("EventParameter::getInfo");
    fmodlayer::ParameterImpl* parameter = Impl(this);
    if (index) *index = parameter->m_index;
    // The text belongs to the project definition. The cast only fits the API's signature; callers
    // must not write through it.
    if (name) *name = const_cast<char*>(parameter->m_def->name.c_str());
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getRange(float* minimum, float* maximum) {
    FMOD_LAYER_SEAM("EventParameter::getRange");
    const fmodlayer::ParameterImpl* parameter = Impl(this);
    if (minimum) *minimum = parameter->m_def->minimum;
    if (maximum) *maximum = parameter->m_def->maximum;
    return FMOD_OK;
}

FMOD_RESULT EventParameter::setValue(float value) {
    FMOD_LAYER_SEAM("EventParameter::setValue");
    fmodlayer::ParameterImpl* parameter = Impl(this);
    if (parameter->m_event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    // Clamping would not stop a NaN, since every comparison with it is false, and it would spread
    // through the curves into gain and pitch.
    if (!(value == value)) return FMOD_ERR_INVALID_PARAM;  // NaN
    // std::clamp needs minimum <= maximum. In a range of 0 to 10, a value of 12 is stored as 10.
    parameter->m_value = std::clamp(value, parameter->m_def->minimum, parameter->m_def->maximum);
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getValue(float* value) {
    FMOD_LAYER_SEAM("EventParameter::getValue");
    if (!value) return FMOD_ERR_INVALID_PARAM;
    const fmodlayer::ParameterImpl* parameter = Impl(this);
    if (parameter->m_event->m_gone) return FMOD_ERR_INVALID_HANDLE;
    *value = parameter->m_value;
    return FMOD_OK;
}

FMOD_RESULT EventCategory::setVolume(float volume) {
    FMOD_LAYER_SEAM("EventCategory::setVolume");
    // Only this category's own factor is stored. Gain combines it with the ancestors' volumes, so
    // getVolume does not report the effective volume.
    Impl(this)->m_volume = std::max(volume, 0.0f);
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getVolume(float* volume) {
    FMOD_LAYER_SEAM("EventCategory::getVolume");
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = Impl(this)->m_volume;
    return FMOD_OK;
}

FMOD_RESULT EventCategory::setPaused(bool paused) {
    FMOD_LAYER_SEAM("EventCategory::setPaused");
    // Only the flag changes here; the next update pauses or resumes the sources and holds the
    // events' elapsed time.
    Impl(this)->m_paused = paused;
    return FMOD_OK;
}

// Reports the category's own flag, so it can be false while a paused ancestor silences its events.
FMOD_RESULT EventCategory::getPaused(bool* paused) {
    FMOD_LAYER_SEAM("EventCategory::getPaused");
    if (!paused) return FMOD_ERR_INVALID_PARAM;
    *paused = Impl(this)->m_paused;
    return FMOD_OK;
}

}  // namespace FMOD
