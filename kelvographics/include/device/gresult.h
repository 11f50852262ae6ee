#pragma once
// Result of the graphics library's operations: 0 success, negative failure.

#include <cstdint>

namespace KelvoGFX {

enum GRESULT : int32_t {
    GR_OK = 0,
    // The device is lost or not ready, or something was refused or failed.
    GR_FAILED = -1,
    // A Direct3D call failed (presenting, making a surface, binding buffers).
    GR_DIRECT3D_FAILED = -4,
    // A shader did not compile.
    GR_SHADER_FAILED = -5,
    // A bad argument, or an operation that cannot run in the current state.
    GR_INVALID_ARGUMENT = -6,
};

}  // namespace KelvoGFX
