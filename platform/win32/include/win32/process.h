#pragma once
// Child processes started from an argument vector, never through a shell. The
// handle is a waitable object signalled once the child has ended; it keeps the
// child's pid, which is only signalled while the child has not been reaped.
// A process this program did not start is opened through a pidfd, so a pid
// that has been reused by another program is never signalled.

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

// The running process pid, opened only while its executable's file name
// ("/proc/<pid>/exe") is programName; null when no such process runs or it is
// not ours to see. Its handle is signalled once the process has ended, and
// TerminateProcess sends it SIGTERM through the pidfd.
HANDLE OpenProgramProcess(DWORD pid, const std::string& programName);

}  // namespace win32

// The running program's process id.
DWORD GetCurrentProcessId();

// Never blocks: STILL_ACTIVE while the child runs, then its exit status (128 +
// the signal number when a signal ended it). An opened process that is not
// our child reads 0 once it has ended (its status belongs to its parent).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends a child that still runs and reaps it; its exit code becomes exitCode.
// An opened process that still runs gets SIGTERM (the nearest to ending it
// with exitCode) and is not waited for; FALSE when it has ended already.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Releases a handle of a waitable object. A child still running is ended
// first, so none outlives its handle unreaped; an opened process is left
// running.
BOOL CloseHandle(HANDLE object);
