/*
 * Keeps the handle of at most one converter process, closing the old one before taking another.
 */
#include "converterprocess.h"

#include "win32/kernelobject.h"
#include "win32/process.h"

namespace KEDT {

namespace {

HANDLE g_converter = nullptr;

void Forget() {
    if (g_converter) CloseHandle(g_converter);
    g_converter = nullptr;
}

}  // namespace

void TakeConverterProcess(uint64_t pid) {
    Forget();
    // Process ids are 32 bits wide; for other values the module is left holding nothing.
    if (pid == 0 || pid > 0xFFFFFFFFu) return;
    g_converter = win32::OpenProgramProcess(static_cast<DWORD>(pid), kConverterProgram);
}

HANDLE ConverterProcess() { return g_converter; }

void ReleaseFinishedConverter() {
    if (!g_converter) return;
    DWORD code = 0;
    if (!GetExitCodeProcess(g_converter, &code)) return;
    // A process may itself exit with STILL_ACTIVE's value, so the zero-length wait settles that
    // case.
    if (code != STILL_ACTIVE || WaitForSingleObject(g_converter, 0) == WAIT_OBJECT_0) Forget();
}

void EndConverter() {
    ReleaseFinishedConverter();
    if (!g_converter) return;
    TerminateProcess(g_converter, 0);
    Forget();
}

}  // namespace KEDT
