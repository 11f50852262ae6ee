/*
 * Builds a tree of timed sections and writes it to profile.txt when the manager is destroyed.
 * BeginSection moves the current node down to a child, and EndSection adds the ticks and moves it
 * back up, so sections must end in reverse order of their start.
 */
#include "profilingmanager.h"

#include <cstdio>

#include "performancecounter.h"

namespace KUTL::Performance {
namespace {

ProfilingManager* g_instance = nullptr;
uint64_t g_lastGeneration = 0;

}  // namespace

ProfilingManager::ProfilingManager(const std::string& rootName)
    : m_root(std::make_unique<ProfilingNode>(rootName, nullptr)), m_current(m_root.get()), m_startCounter(ReadCounter()) {
    // A manager created while another is the instance does not replace it and takes no new
    // generation number.
    if (!g_instance) {
        g_instance = this;
        m_generation = ++g_lastGeneration;
    }
}

ProfilingManager::~ProfilingManager() {
    if (g_instance == this) g_instance = nullptr;
    m_root->AddTicks(ReadCounter() - m_startCounter);
    if (std::FILE* file = std::fopen("profile.txt", "w")) {
        m_root->Write(file, 0);
        std::fclose(file);
    }
}

ProfilingManager* ProfilingManager::GetInstance() { return g_instance; }

ProfilingNode* ProfilingManager::BeginSection(std::string_view name) {
    // A section named like the current node re-enters it instead of adding a child, so direct
    // recursion stays in one node.
    if (m_current->GetName() == name) {
        m_current->Reenter();
        return m_current;
    }
    ProfilingNode* section = m_current->FindChild(name);
    if (!section) section = m_current->AddChild(name);
    m_current = section;
    return section;
}

void ProfilingManager::EndSection(ProfilingNode* section, int64_t ticks) {
    section->AddTicks(ticks);
    if (section->LeaveReentry()) return;
    // The root is never entered as a section, but a timer named like it
    // re-enters it; leaving it keeps it current.
    if (section->GetParent()) m_current = section->GetParent();
}

}  // namespace KUTL::Performance
