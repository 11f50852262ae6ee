#pragma once
// What the two shader classes share: compiling a source file with D3DX and
// writing and showing the compiler's log.

#include <functional>
#include <string>

#include "d3d9/d3dx9.h"
#include "device/gresult.h"

namespace KelvoGFX {

// Widens the path byte by byte (sign extended) and compiles the file for the
// profile with entry "main". When the compiler returns messages they are
// written to the log file in the working folder (created or truncated), which
// is then shown. Returns the compiler's result; on success *code receives the
// compiled code. *constantTable receives the compiler's table.
HRESULT CompileShaderFile(const std::string& path, const char* profile, const char* logName, ID3DXBuffer** code,
                          ID3DXConstantTable** constantTable);

// Compiles the file as CompileShaderFile does and hands the code to create,
// which makes the Direct3D shader. 0, or -5 when the file does not compile or
// create fails; either failure is reported to the debugger output.
GRESULT CompileShaderResource(const std::string& path, const char* profile, const char* logName,
                              ID3DXConstantTable** constantTable, const std::function<HRESULT(const DWORD*)>& create);

// Shows a log file in the desktop's viewer; where there is none (no display,
// or under CI) or the viewer cannot be started, prints its path on standard
// output.
void ShowShaderLog(const char* logName);

}  // namespace KelvoGFX
