/*
 * Compiles a shader source file with D3DX and passes the resulting code to a caller-supplied
 * function that makes the Direct3D object. The code buffer lives only for the length of that call,
 * while the constant table stays with the caller even when creation fails. Compiler messages go to
 * a log that is opened in the desktop viewer, or named on standard output instead.
 */
#include "shadercompiler.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "device/debugoutput.h"
#include "win32/shellexecute.h"

namespace KelvoGFX {

HRESULT CompileShaderFile(const std::string& path, const char* profile, const char* logName, ID3DXBuffer** code,
                          ID3DXConstantTable** constantTable) {
    std::wstring wide;
    for (char c : path) {
        wide += static_cast<wchar_t>(static_cast<signed char>(c));
    }
    ID3DXBuffer* messages = nullptr;
    HRESULT hr =
        D3DXCompileShaderFromFileW(wide.c_str(), nullptr, nullptr, "main", profile, 0, code, &messages, constantTable);
    // Messages can accompany a successful compilation too, so warnings alone also write and open
    // the log.
    if (messages != nullptr) {
        if (std::FILE* log = std::fopen(logName, "wb")) {
            std::fwrite(messages->GetBufferPointer(), 1, messages->GetBufferSize(), log);
            std::fclose(log);
        }
        messages->Release();
        ShowShaderLog(logName);
    }
    return hr;
}

GRESULT CompileShaderResource(const std::string& path, const char* profile, const char* logName,
                              ID3DXConstantTable** constantTable, const std::function<HRESULT(const DWORD*)>& create) {
    ID3DXBuffer* code = nullptr;
    HRESULT hr = CompileShaderFile(path, profile, logName, &code, constantTable);
    // Success without a code buffer counts as failure; hr would then hold a success code, so
    // D3DERR_INVALIDCALL is reported in its place.
    if (FAILED(hr) || code == nullptr) {
        ReportDirect3DFailure(FAILED(hr) ? hr : D3DERR_INVALIDCALL);
        return GR_SHADER_FAILED;
    }
    hr = create(static_cast<const DWORD*>(code->GetBufferPointer()));
    code->Release();
    if (FAILED(hr)) {
        ReportDirect3DFailure(hr);
        return GR_SHADER_FAILED;
    }
    return GR_OK;
}

void ShowShaderLog(const char* logName) {
    intptr_t shown =
        reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", logName, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute signals success with a value above 32; anything up to 32 is an error code.
    if (shown <= 32) {
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(logName, ec);
        std::printf("%s\n", ec ? logName : full.string().c_str());
        std::fflush(stdout);
    }
}

}  // namespace KelvoGFX
