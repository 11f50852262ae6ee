#pragma once
// Shared state of the stand-in library.

#include <set>
#include <string>

namespace MayaStandIn {

struct State {
    bool m_initialized = false;
    bool m_pluginLoaded = false;
    std::set<std::string> m_failingCalls;
};

State& TheState();
bool ShouldFail(const std::string& call);

}  // namespace MayaStandIn
