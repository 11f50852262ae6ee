/*
 * Prints one log line per report: entry name, task name, result word and message, flushed at once.
 */
#include "task.h"

#include <cstdio>

namespace KUTL {
namespace DEBUG {

Task::Task(LogEntry& entry, const std::string& name) : m_name(name), m_entry(&entry) {}

void Task::Finish() {
    ScopedLogLock lock;
    Report(m_result);
}

// Finish already holds the lock here, so it must allow nesting on one thread. Other result codes
// print no word.
void Task::Report(int32_t result) {
    ScopedLogLock lock;
    std::string line = m_entry->GetName() + " " + m_name + ": ";
    if (result == RESULT_SUCCESS) line += "SUCCESS ";
    else if (result == RESULT_ERROR) line += "ERROR ";
    line += m_message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace DEBUG
}  // namespace KUTL
