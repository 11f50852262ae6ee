/*
 * Writes diagnostics to standard error and flushes at once; both failure reporters format the code
 * as unsigned, so a result of -6 prints as 4294967290.
 */
#include "device/debugoutput.h"

#include <cstdio>

namespace KelvoGFX {

void OutputDebugText(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void ReportFailure(GRESULT result) {
    char text[128];
    std::snprintf(text, sizeof(text), "Internal Failure! GR: %u\n", static_cast<unsigned>(result));
    OutputDebugText(text);
}

void ReportDirect3DFailure(int32_t hresult) {
    char text[128];
    std::snprintf(text, sizeof(text), "Internal Failure! HR: %u\n", static_cast<unsigned>(hresult));
    OutputDebugText(text);
}

}  // namespace KelvoGFX
