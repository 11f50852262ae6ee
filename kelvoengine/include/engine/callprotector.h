#pragma once
// Guarded calls: a hardware fault (bad memory access, illegal instruction,
// arithmetic trap) inside the guarded callback either returns control to the
// caller or is passed on to the handlers outside, by the rules of CrashFilter.
// Realized with signal handlers for SIGSEGV, SIGBUS, SIGILL and SIGFPE that are
// installed for the call and restored afterwards; a taken fault jumps back to
// the guard, so the work done before it stays as it was (no destructors run).
// The guard state is per thread.

#include "callback.h"

namespace KENG {

struct CallProtector {
    // Kinds of the fault last seen by the filter.
    enum Kind { kOther = 0, kReadViolation = 2, kWriteViolation = 3, kIllegalInstruction = 4 };

    int m_retryState = 0;
    int m_exceptionKind = kOther;
    void* m_exceptionAddress = nullptr;
    bool m_debuggerHint = false;
    bool m_exceptionRaised = false;
};

// What the filter decides for one fault.
enum class CrashDecision { ExecuteHandler, ContinueSearch };

// Details of one fault, as the guard's signal handler saw them.
struct CrashInfo {
    int m_signal = 0;
    bool m_write = false;  // memory faults: the access was a write
    bool m_fetch = false;  // memory faults: an instruction fetch (no data access)
    void* m_address = nullptr;
};

// Records the kind and address of the fault in the protector and decides.
CrashDecision CrashFilter(CallProtector& protector, const CrashInfo& info);

// True when a tracer is attached to this process.
bool IsDebuggerAttached();
// Replaces the debugger query (null restores the real one); for tests.
using DebuggerQuery = bool (*)();
void SetDebuggerQuery(DebuggerQuery query);

// Calls function(context) under the guard. False when it returned normally;
// true when a fault was taken (the call abandoned where it stood).
bool ProtectedCallRaw(CallProtector& protector, void (*function)(void*), void* context);

// Calls the delegate with the argument under the guard; see ProtectedCallRaw.
template <typename A>
bool ProtectedCall(CallProtector& protector, const KUTL::delegate_internal::Callback<void, A>& callback, A argument) {
    struct Call {
        const KUTL::delegate_internal::Callback<void, A>* m_callback;
        A* m_argument;
        static void Run(void* self) {
            Call* call = static_cast<Call*>(self);
            call->m_callback->Invoke(*call->m_argument);
        }
    } call{&callback, &argument};
    return ProtectedCallRaw(protector, &Call::Run, &call);
}

}  // namespace KENG
