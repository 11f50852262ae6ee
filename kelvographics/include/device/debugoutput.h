#pragma once
// The debugger output of the graphics library: standard error, never
// standard output. Failures are reported as "Internal Failure! GR: %u\n"
// (library results) and "Internal Failure! HR: %u\n" (Direct3D results).

#include <cstdint>

#include "device/gresult.h"

namespace KelvoGFX {

void OutputDebugText(const char* text);
void ReportFailure(GRESULT result);
void ReportDirect3DFailure(int32_t hresult);

}  // namespace KelvoGFX
