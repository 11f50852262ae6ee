#pragma once
// A logged piece of work of a log entry. The owner sets m_result and appends
// to m_message (under the log lock) and reports at the end, e.g.
// "MESH LOAD: ERROR <text>".

#include <cstdint>
#include <string>

#include "logentry.h"

namespace KUTL {
namespace DEBUG {

class Task {
public:
    enum Result : int32_t { RESULT_ERROR = 0, RESULT_SUCCESS = 1 };

    // The entry must outlive the task.
    Task(LogEntry& entry, const std::string& name);
    virtual ~Task() = default;

    // Reports the task's own result.
    virtual void Finish();
    // Writes one line to standard output: entry name, " ", task name, ": ",
    // "SUCCESS " for 1, "ERROR " for 0, nothing else for other values, then
    // the message.
    virtual void Report(int32_t result);

    int32_t m_result = RESULT_ERROR;
    std::string m_name;
    std::string m_message;

private:
    LogEntry* m_entry;
};

}  // namespace DEBUG
}  // namespace KUTL
