#pragma once
// Child processes started from an argument vector, never through a shell. The
// handle is a waitable object signalled once the child has ended; it keeps the
// child's pid, which is only signalled while the child has not been reaped.

#include <string>
#include <vector>

#include "win32/kernelobject.h"
#include "win32/types.h"

typedef unsigned int UINT;

#define STILL_ACTIVE 259u

namespace win32 {

struct ProcessOptions {
    // The folder the child starts in; empty keeps the caller's.
    std::string m_workingFolder;
    // Receives the child's standard output and standard error (created or
    // emptied); empty passes the caller's streams on.
    std::string m_outputFile;
};

// arguments[0] names the program (searched on PATH when it holds no '/');
// every argument reaches the child as given. The child reads no input.
// Null when the program cannot be started.
HANDLE StartProcess(const std::vector<std::string>& arguments, const ProcessOptions& options = ProcessOptions());

}  // namespace win32

// The running program's process id.
DWORD GetCurrentProcessId();

// Never blocks: STILL_ACTIVE while the child runs, then its exit status (128 +
// the signal number when a signal ended it).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends a child that still runs and reaps it; its exit code becomes exitCode.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Releases a handle of a waitable object. A child still running is ended
// first, so none outlives its handle unreaped.
BOOL CloseHandle(HANDLE object);
