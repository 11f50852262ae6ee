/*
 * Runs a list of build commands one after another as child processes without blocking the caller.
 * Start launches the first step, and each Poll looks once at the running process and launches the
 * next step after an exit code of 0, so a build moves on only as often as Poll is called. The
 * first step that fails ends the build.
 */
#include "engine/modulebuilder.h"

#include <cstdio>

#include "wholefile.h"
#include "win32/process.h"

namespace KENG {

namespace {
// More compiler messages than anyone reads.
constexpr size_t kMaxLogSize = size_t(16) << 20;
}  // namespace

ModuleBuilder::~ModuleBuilder() { Stop(); }

bool ModuleBuilder::Start(std::vector<BuildStep> steps, const std::string& logFile) {
    if (IsRunning() || steps.empty()) return false;
    m_steps = std::move(steps);
    m_next = 0;
    m_logFile = logFile;
    return StartStep();
}

bool ModuleBuilder::StartStep() {
    // Needs m_next below m_steps.size(): Start refuses an empty list and Poll compares first.
    const BuildStep& step = m_steps[m_next++];
    win32::ProcessOptions options;
    options.m_workingFolder = step.m_workingFolder;
    options.m_outputFile = m_logFile;
    m_process = win32::StartProcess(step.m_arguments, options);
    if (!m_process) std::fprintf(stderr, "Could not start %s\n", step.m_arguments[0].c_str());
    return m_process != nullptr;
}

ModuleBuilder::State ModuleBuilder::Poll() {
    if (!m_process) return State::IDLE;
    DWORD code = STILL_ACTIVE;
    // A failed query counts as exit code 1, so the build ends instead of being polled forever.
    if (!GetExitCodeProcess(m_process, &code)) code = 1;
    if (code == STILL_ACTIVE) return State::RUNNING;
    CloseHandle(m_process);
    m_process = nullptr;
    if (code == 0 && m_next < m_steps.size()) {
        // The log keeps only the messages of the step that runs.
        if (StartStep()) return State::RUNNING;
        return State::FAILED;
    }
    if (code != 0) ReportFailure();
    // Reported once only: m_process is null by now, so the next Poll answers IDLE.
    return code == 0 ? State::SUCCEEDED : State::FAILED;
}

void ModuleBuilder::Stop() {
    if (!m_process) return;
    TerminateProcess(m_process, 1);
    CloseHandle(m_process);
    m_process = nullptr;
}

void ModuleBuilder::ReportFailure() const {
    std::string messages;
    KUTL::ReadWholeFile(m_logFile, messages, kMaxLogSize);
    std::fprintf(stderr, "%s", messages.c_str());
    if (!messages.empty() && messages.back() != '\n') std::fprintf(stderr, "\n");
    std::fprintf(stderr, "Compilation failed.\n");
}

}  // namespace KENG
