#pragma once
// The program's profiler: a tree of sections under a root named by the
// creating function. Destroying it closes the root and writes "profile.txt"
// in the working folder. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "profilingnode.h"

namespace KUTL::Performance {

class ProfilingManager {
public:
    // The first manager made becomes the process-wide one that timers use.
    explicit ProfilingManager(const std::string& rootName);
    virtual ~ProfilingManager();
    ProfilingManager(const ProfilingManager&) = delete;
    ProfilingManager& operator=(const ProfilingManager&) = delete;

    // The process-wide manager, or null.
    static ProfilingManager* GetInstance();

    // Enters a section under the current one: the current section itself when
    // it has that name (re-entry), else its child of that name, made on first
    // entry. The section becomes current.
    ProfilingNode* BeginSection(std::string_view name);
    // Leaves a section entered by BeginSection, adding the ticks spent in it.
    void EndSection(ProfilingNode* section, int64_t ticks);

    ProfilingNode* GetRoot() const { return m_root.get(); }
    ProfilingNode* GetCurrentSection() const { return m_current; }
    // Changes with every process-wide manager, so a timer can tell whether
    // the manager it entered is still the one alive.
    uint64_t GetGeneration() const { return m_generation; }

private:
    std::unique_ptr<ProfilingNode> m_root;
    ProfilingNode* m_current;
    int64_t m_startCounter;
    uint64_t m_generation = 0;
};

}  // namespace KUTL::Performance
