/*
 * Runs a function so that a hardware fault inside it becomes a return value. ProtectedCallRaw
 * installs handlers, marks a jump point and calls the function; on a fault GuardHandler gathers
 * the details, CrashFilter records them in the CallProtector and decides, and control either jumps
 * back to ProtectedCallRaw or goes on to the previous handler. The current guard is kept per
 * thread, while the signal handlers apply to the whole process.
 */
#include "engine/callprotector.h"

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ucontext.h>

namespace KENG {

namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kSignalCount = sizeof(kGuardedSignals) / sizeof(kGuardedSignals[0]);

// One active guard; guards nest, the innermost is current.
struct GuardFrame {
    sigjmp_buf m_jump;
    CallProtector* m_protector = nullptr;
    // What each signal did before this guard, in the order of kGuardedSignals. It serves both to
    // remove the guard and to pass a fault outward.
    struct sigaction m_previous[kSignalCount];
    GuardFrame* m_outer = nullptr;
};

thread_local GuardFrame* t_currentGuard = nullptr;

// Linux reports the ID of the tracing process in this field and 0 when there is none, so
// "TracerPid: 1234" yields true. A file that can't be opened counts as no debugger.
bool RealDebuggerQuery() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return tracer != 0;
}

DebuggerQuery g_debuggerQuery = &RealDebuggerQuery;

int SignalIndex(int signal) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kGuardedSignals[i] == signal) return i;
    return -1;
}

void GuardHandler(int signal, siginfo_t* info, void* context) {
    GuardFrame* frame = t_currentGuard;
    const int index = SignalIndex(signal);
    if (!frame || index < 0) {
        // Not ours (another thread, or no guard active): default action.
        std::signal(signal, SIG_DFL);
        return;
    }

    CrashInfo crash;
    crash.m_signal = signal;
    crash.m_address = info ? info->si_addr : nullptr;
#if defined(__x86_64__)
    if (context && (signal == SIGSEGV || signal == SIGBUS)) {
        // For a page fault this is the processor's error code: bit 1 marks a write and bit 4 an
        // instruction fetch. A value of 0x6 therefore gives m_write true and m_fetch false.
        const greg_t error = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR];
        crash.m_write = (error & 0x2) != 0;
        crash.m_fetch = (error & 0x10) != 0;
    }
#else
    (void)context;
#endif

    if (CrashFilter(*frame->m_protector, crash) == CrashDecision::ExecuteHandler)
        siglongjmp(frame->m_jump, 1);

    // Continue the search: put the outer disposition back. A hardware fault
    // recurs when the handler returns and reaches it; a sent signal is raised
    // again for it.
    sigaction(signal, &frame->m_previous[index], nullptr);
    if (!info || info->si_code <= 0) raise(signal);
}

void InstallGuard(GuardFrame& frame) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = &GuardHandler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &action, &frame.m_previous[i]);
}

void RemoveGuard(GuardFrame& frame) {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &frame.m_previous[i], nullptr);
}

}  // namespace

// Classifies the fault first, then decides. A fetch fault or SIGFPE stays kOther with a null
// address.
CrashDecision CrashFilter(CallProtector& protector, const CrashInfo& info) {
    protector.m_exceptionKind = CallProtector::kOther;
    protector.m_exceptionAddress = nullptr;

    if (info.m_signal == SIGSEGV || info.m_signal == SIGBUS) {
        if (!info.m_fetch) {
            protector.m_exceptionKind = info.m_write ? CallProtector::kWriteViolation : CallProtector::kReadViolation;
            protector.m_exceptionAddress = info.m_address;
        }
    } else if (info.m_signal == SIGILL) {
        protector.m_exceptionKind = CallProtector::kIllegalInstruction;
        protector.m_exceptionAddress = info.m_address;
    }

    if (!protector.m_debuggerHint) return CrashDecision::ExecuteHandler;
    if (IsDebuggerAttached()) return CrashDecision::ExecuteHandler;
    // Reached only with the hint set and no debugger attached. The first fault moves the state
    // from 0 to 1 and goes to the outer handler; if it comes back, the state returns to 0 and the
    // guard takes it.
    switch (protector.m_retryState) {
    case 0:
        protector.m_retryState = 1;
        return CrashDecision::ContinueSearch;
    case 1:
        protector.m_retryState = 0;
        return CrashDecision::ExecuteHandler;
    default:
        return CrashDecision::ContinueSearch;
    }
}

bool IsDebuggerAttached() { return g_debuggerQuery(); }

void SetDebuggerQuery(DebuggerQuery query) { g_debuggerQuery = query ? query : &RealDebuggerQuery; }

// Returns true if a fault was caught. m_exceptionRaised is set in that case and is not cleared
// here on a clean run.
bool ProtectedCallRaw(CallProtector& protector, void (*function)(void*), void* context) {
    GuardFrame frame;
    frame.m_protector = &protector;
    frame.m_outer = t_currentGuard;
    InstallGuard(frame);
    t_currentGuard = &frame;

    bool raised = false;
    // The second argument saves the signal mask. GuardHandler runs with the caught signal blocked,
    // and the jump out of it must unblock that signal again, or a later fault of the same kind
    // could not be handled.
    if (sigsetjmp(frame.m_jump, 1) == 0) {
        function(context);
    } else {
        raised = true;
        protector.m_exceptionRaised = true;
    }

    // Both outcomes pass through here, so an enclosing guard becomes current again and gets its
    // handlers back.
    t_currentGuard = frame.m_outer;
    RemoveGuard(frame);
    return raised;
}

}  // namespace KENG
