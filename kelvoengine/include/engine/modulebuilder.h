#pragma once
// Runs the steps of one module build (compiles, then the link) as child
// processes, one after another, without ever waiting on them: Poll advances
// the build and returns at once.

#include <string>
#include <vector>

#include "win32/types.h"

namespace KENG {

struct BuildStep {
    std::vector<std::string> m_arguments;  // the program first; no shell
    std::string m_workingFolder;           // empty: the program's own
};

class ModuleBuilder {
public:
    enum class State { IDLE, RUNNING, SUCCEEDED, FAILED };

    ModuleBuilder() = default;
    // Ends a running step and reaps it.
    ~ModuleBuilder();
    ModuleBuilder(const ModuleBuilder&) = delete;
    ModuleBuilder& operator=(const ModuleBuilder&) = delete;

    // Starts the first step; the steps' messages go to logFile. False (and
    // IDLE) when a build runs already or the first step cannot start.
    bool Start(std::vector<BuildStep> steps, const std::string& logFile);
    // RUNNING while a step runs; SUCCEEDED or FAILED once, when the build
    // ends (a failed build writes its messages to standard error), then IDLE.
    State Poll();
    bool IsRunning() const { return m_process != nullptr; }
    // Ends the running step; the build counts as neither finished nor failed.
    void Stop();

private:
    bool StartStep();
    void ReportFailure() const;

    std::vector<BuildStep> m_steps;
    size_t m_next = 0;
    std::string m_logFile;
    HANDLE m_process = nullptr;
};

}  // namespace KENG
