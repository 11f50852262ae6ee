#include "profilingtimer.h"

#include "performancecounter.h"
#include "profilingmanager.h"

namespace KUTL::Performance {

ProfilingTimer::ProfilingTimer(std::string_view name) {
    ProfilingManager* manager = ProfilingManager::GetInstance();
    if (!manager) return;
    m_section = manager->BeginSection(name);
    m_generation = manager->GetGeneration();
    m_startCounter = ReadCounter();
}

ProfilingTimer::~ProfilingTimer() {
    if (!m_section) return;
    // A manager destroyed while the timer ran took the section with it.
    ProfilingManager* manager = ProfilingManager::GetInstance();
    if (!manager || manager->GetGeneration() != m_generation) return;
    manager->EndSection(m_section, ReadCounter() - m_startCounter);
}

}  // namespace KUTL::Performance
