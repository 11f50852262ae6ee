#pragma once
// Shared state of the stand-in library.

#include <set>
#include <string>

namespace MayaStandIn {

// What the FBX export commands set; kept until MLibrary::cleanup.
struct ExportSettings {
    bool m_triangulate = false;
    bool m_tangents = false;
    bool m_smoothMesh = false;
    int m_upAxis = 1;  // 1 Y, 2 Z
    double m_scaleFactor = 1.0;
};

struct State {
    bool m_initialized = false;
    bool m_pluginLoaded = false;
    std::string m_sceneFile;  // empty: the new, empty scene
    ExportSettings m_export;
    std::set<std::string> m_failingCalls;
    bool m_damageExports = false;
};

State& TheState();
bool ShouldFail(const std::string& call);

}  // namespace MayaStandIn
