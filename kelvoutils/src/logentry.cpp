/*
 * Keeps one critical section for the log, created with the first live LogEntry and deleted with
 * the last. A mutex guards the entry count and the pointer, while ScopedLogLock holds the critical
 * section itself for a scope, or nothing when no entry exists.
 */
#include "logentry.h"

#include <cstdint>
#include <mutex>

namespace KUTL {
namespace DEBUG {
namespace {

CRITICAL_SECTION* g_lock = nullptr;
int32_t g_liveEntries = 0;

// Guards the count and the lock's creation and deletion.
std::mutex& EntryCountLock() {
    // Allocated and never deleted, so entries destroyed during static destruction can still lock
    // it.
    static auto* lock = new std::mutex;
    return *lock;
}

}  // namespace

LogEntry::LogEntry(const std::string& name) : m_name(name) {
    std::lock_guard<std::mutex> guard(EntryCountLock());
    if (g_liveEntries == 0) {
        g_lock = new CRITICAL_SECTION;
        InitializeCriticalSection(g_lock);
    }
    ++g_liveEntries;
}

LogEntry::~LogEntry() {
    std::lock_guard<std::mutex> guard(EntryCountLock());
    if (--g_liveEntries == 0) {
        DeleteCriticalSection(g_lock);
        delete g_lock;
        g_lock = nullptr;
    }
}

CRITICAL_SECTION* LogEntry::GetLock() {
    std::lock_guard<std::mutex> guard(EntryCountLock());
    return g_lock;
}

ScopedLogLock::ScopedLogLock() : m_lock(LogEntry::GetLock()) {
    if (m_lock) EnterCriticalSection(m_lock);
}

ScopedLogLock::~ScopedLogLock() {
    if (m_lock) LeaveCriticalSection(m_lock);
}

}  // namespace DEBUG
}  // namespace KUTL
