#pragma once
// The converter process the editor ends when it closes ("--shutdown-brim"):
// the launch option's number is a pid, opened only while that process runs
// the converter program, so no other process is ever signalled.

#include <cstdint>

#include "win32/types.h"

namespace KEDT {

// The converter's program name, as its executable file is called.
inline constexpr const char* kConverterProgram = "Brimhold";

// Opens the program-wide converter handle for pid (0: none); a pid that does
// not run the converter leaves it empty. A handle held before is closed.
void TakeConverterProcess(uint64_t pid);
// The handle, null when none is held.
HANDLE ConverterProcess();

// When the converter has ended (its exit code is not STILL_ACTIVE, or a wait
// of no time finds it signalled), closes the handle and forgets it; a
// process that still runs, or whose exit code cannot be read, keeps it.
void ReleaseFinishedConverter();
// ReleaseFinishedConverter, then a converter that still runs is terminated
// (exit code 0) and its handle closed and forgotten.
void EndConverter();

}  // namespace KEDT
