#pragma once
// A named source of log lines, e.g. "MESH" or "MATERIAL". While at least one
// entry lives, the process-wide log lock exists: every log line and every
// update of a task's result and message happen under it.

#include <string>

#include "win32/criticalsection.h"

namespace KUTL {
namespace DEBUG {

class LogEntry {
public:
    explicit LogEntry(const std::string& name);
    virtual ~LogEntry();
    LogEntry(const LogEntry&) = delete;
    LogEntry& operator=(const LogEntry&) = delete;

    const std::string& GetName() const { return m_name; }

    // The log lock (re-entrant), or nullptr while no entry lives.
    static CRITICAL_SECTION* GetLock();

private:
    std::string m_name;
};

// Holds the log lock for its lifetime; does nothing while no entry lives.
class ScopedLogLock {
public:
    ScopedLogLock();
    ~ScopedLogLock();
    ScopedLogLock(const ScopedLogLock&) = delete;
    ScopedLogLock& operator=(const ScopedLogLock&) = delete;

private:
    CRITICAL_SECTION* m_lock;
};

}  // namespace DEBUG
}  // namespace KUTL
