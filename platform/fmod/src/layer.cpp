// The layer's own controls: output mode, clock, injected results, loopback
// rendering and the read-only views.

#include <chrono>
#include <map>

#include "internal.h"

namespace {

FMODLayer::Output g_output = FMODLayer::Output::Device;
FMODLayer::Clock g_clock = nullptr;
unsigned int g_version = 0;

// A positive count is the number of calls still to be answered with the result. A negative count
// is never decremented, so that entry stays until it is replaced or the injections are cleared.
struct Injection {
    FMOD_RESULT result;
    int count;
};
std::map<std::string, Injection>& Injections() {
    static std::map<std::string, Injection> injections;
    return injections;
}

// The cast is unchecked: the handle must point to an EventSystemImpl. Callers test for null before
// they use the result.
fmodlayer::EventSystemImpl* Impl(FMOD::EventSystem* system) { return static_cast<fmodlayer::EventSystemImpl*>(system); }

}  // namespace

namespace fmodlayer {

FMOD_RESULT Injected(const char* call) {
    auto& injections = Injections();
    if (injections.empty()) return FMOD_OK;
    auto found = injections.find(call);
    if (found == injections.end()) return FMOD_OK;
    const FMOD_RESULT result = found->second.result;
    // With a count of 2, the first call leaves 1 and the second reaches 0 and erases the entry.
    // The result was copied beforehand because erasing invalidates the iterator.
    if (found->second.count > 0 && --found->second.count == 0) injections.erase(found);
    return result;
}

}  // namespace fmodlayer

namespace FMODLayer {

void SetOutput(Output output) { g_output = output; }
Output GetOutput() { return g_output; }

void SetClock(Clock clock) { g_clock = clock; }

// Gives seconds. Without a set clock they come from the steady clock, whose starting point is
// arbitrary, so only differences between two readings mean something.
double Now() {
    if (g_clock) return g_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void InjectResult(const std::string& call, FMOD_RESULT result, int count) {
    // A count of 0 changes nothing and does not remove an earlier injection for the same call; any
    // other count replaces it.
    if (count == 0) return;
    Injections()[call] = {result, count};
}

void ClearInjectedResults() { Injections().clear(); }

void SetVersion(unsigned int version) { g_version = version; }
unsigned int GetVersion() { return g_version ? g_version : FMOD_VERSION; }

// The loopback context is stereo float, so samples needs room for two floats per frame.
bool RenderLoopback(FMOD::EventSystem* system, float* samples, int frames) {
    if (!system || !samples || frames < 0) return false;
    fmodlayer::EventSystemImpl* impl = Impl(system);
    if (!impl->m_initialised || !impl->m_output.IsLoopback() || !impl->m_output.HasContext()) return false;
    return impl->m_output.Render(samples, frames);
}

InitRecord GetInitRecord(FMOD::EventSystem* system) { return system ? Impl(system)->m_record : InitRecord(); }

std::vector<InstanceView> ListInstances(FMOD::EventSystem* system) {
    std::vector<InstanceView> out;
    if (!system) return out;
    for (const auto& handle : Impl(system)->m_handles) {
        const fmodlayer::EventImpl& e = *handle;
        if (e.m_gone || e.m_infoOnly) continue;
        InstanceView view;
        view.name = e.m_def->name;
        view.started = e.m_started;
        view.playing = e.m_started;
        // A started event without sources is virtual. A silent layer still holds a 0 entry in
        // m_sources, so an event made only of silent layers does not count as virtual.
        view.isVirtual = e.m_started && e.m_sources.empty();
        view.volume = e.m_volume;
        view.pitch = e.Pitch();
        view.position = e.m_position;
        view.velocity = e.m_velocity;
        out.push_back(view);
    }
    return out;
}

int GetNumListeners(FMOD::EventSystem* system) { return system ? Impl(system)->m_numListeners : 0; }

ListenerView GetListener(FMOD::EventSystem* system, int listener) {
    // The bound is the fixed array size, not m_numListeners, so a slot above the current count
    // still returns its stored view.
    if (!system || listener < 0 || listener >= fmodlayer::EventSystemImpl::kMaxListeners) return ListenerView();
    return Impl(system)->m_listeners[listener];
}

std::vector<EventInfo> ListEvents(FMOD::EventSystem* system) {
    std::vector<EventInfo> out;
    if (!system) return out;
    const fmodlayer::EventSystemImpl& impl = *Impl(system);
    // The map is walked in name order, not in the file order of m_def.events; its value is the
    // index into that vector.
    for (const auto& [name, index] : impl.m_eventIndex) {
        const fmodlayer::EventDef& def = impl.m_def.events[index];
        EventInfo info;
        info.name = name;
        info.category = impl.m_def.categories[static_cast<size_t>(def.category)].name;
        info.is3D = def.is3D;
        info.loop = def.loop;
        for (const fmodlayer::ParameterDef& p : def.parameters) info.parameters.push_back(p.name);
        out.push_back(info);
    }
    return out;
}

}  // namespace FMODLayer
