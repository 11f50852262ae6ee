/*
 * Implements the D3DPERF calls as a process-wide stack of named events, mirrored to GL debug
 * groups when a device can take them. Begin pushes and End pops, while a marker leaves the stack
 * alone. Separately, each call can be noted as text for tests to read back.
 */
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device.h"

namespace D3D9Layer {

namespace {

struct Event {
    std::string name;
    bool grouped;  // a GL debug group was pushed for it
};

std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

struct PerfRecord {
    bool on = false;
    std::vector<std::string> calls;
};

PerfRecord& Record() {
    static PerfRecord record;
    return record;
}

void Note(const std::string& call) {
    if (Record().on) {
        Record().calls.push_back(call);
    }
}

std::string EventName(LPCWSTR name) {
    std::string text;
    // Null gives an empty name, and text stops at 63 characters. Each unit outside ASCII becomes
    // one question mark.
    for (; name != nullptr && *name != 0 && text.size() < 63; ++name) {
        uint32_t c = static_cast<uint32_t>(*name);
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

bool UseDebugGroups() {
    Device* device = Device::Current();
    return device != nullptr && gl.hasDebugGroups && device->MakeCurrent();
}

}  // namespace

std::vector<std::string> GetEventStack() {
    std::vector<std::string> names;
    for (const Event& event : Events()) {
        names.push_back(event.name);
    }
    return names;
}

void SetPerfRecording(bool on) {
    // Starting clears the earlier calls; stopping keeps them for GetPerfRecord.
    if (on) {
        Record().calls.clear();
    }
    Record().on = on;
}

std::vector<std::string> GetPerfRecord() { return Record().calls; }

}  // namespace D3D9Layer

int D3DPERF_BeginEvent(D3DCOLOR, LPCWSTR name) {
    auto& events = D3D9Layer::Events();
    // The depth is taken before the push, so the outermost event returns 0 and one nested in it
    // returns 1.
    int depth = static_cast<int>(events.size());
    bool grouped = D3D9Layer::UseDebugGroups();
    events.push_back({D3D9Layer::EventName(name), grouped});
    D3D9Layer::Note("BeginEvent " + events.back().name);
    if (grouped) {
        D3D9Layer::gl.PushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, events.back().name.c_str());
    }
    return depth;
}

int D3DPERF_EndEvent() {
    auto& events = D3D9Layer::Events();
    // Noted before the empty check, so an unmatched end is recorded too.
    D3D9Layer::Note("EndEvent");
    if (events.empty()) {
        return -1;
    }
    bool grouped = events.back().grouped;
    events.pop_back();
    // Only an event that pushed a group pops one. An event begun without a usable device therefore
    // cannot unbalance the GL groups later.
    if (grouped && D3D9Layer::UseDebugGroups()) {
        D3D9Layer::gl.PopDebugGroup();
    }
    return static_cast<int>(events.size());
}

void D3DPERF_SetMarker(D3DCOLOR, LPCWSTR name) {
    std::string text = D3D9Layer::EventName(name);
    D3D9Layer::Note("SetMarker " + text);
    if (D3D9Layer::UseDebugGroups()) {
        D3D9Layer::gl.DebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0,
                                         GL_DEBUG_SEVERITY_NOTIFICATION, -1, text.c_str());
    }
}
