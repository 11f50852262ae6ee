#include "logentry.h"

#include <cstdint>

namespace KUTL {
namespace DEBUG {
namespace {

// Entries are made and destroyed on the main thread; the lines they log may
// come from any thread and are written under the lock.
CRITICAL_SECTION* g_lock = nullptr;
int32_t g_liveEntries = 0;

}  // namespace

LogEntry::LogEntry(const std::string& name) : m_name(name) {
    if (g_liveEntries == 0) {
        g_lock = new CRITICAL_SECTION;
        InitializeCriticalSection(g_lock);
    }
    ++g_liveEntries;
}

LogEntry::~LogEntry() {
    if (--g_liveEntries == 0) {
        DeleteCriticalSection(g_lock);
        delete g_lock;
        g_lock = nullptr;
    }
}

CRITICAL_SECTION* LogEntry::GetLock() { return g_lock; }

ScopedLogLock::ScopedLogLock() : m_lock(LogEntry::GetLock()) {
    if (m_lock) EnterCriticalSection(m_lock);
}

ScopedLogLock::~ScopedLogLock() {
    if (m_lock) LeaveCriticalSection(m_lock);
}

}  // namespace DEBUG
}  // namespace KUTL
