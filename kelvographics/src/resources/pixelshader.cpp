/*
 * Compiles a pixel shader from a file and owns the resulting Direct3D shader and its constant
 * table. Compile releases the old pair, compiles the source, then creates the device object from
 * the bytecode; Reload repeats this with the remembered path. Failures are reported and returned
 * as GR_SHADER_FAILED.
 */
#include "resources/pixelshader.h"

#include "device/debugoutput.h"
#include "shadercompiler.h"

namespace KelvoGFX {

PixelShader::PixelShader(const std::string& name, IDirect3DDevice9* device) : iResource(name), m_device(device) {}

PixelShader::~PixelShader() { ReleaseShader(); }

// The pointers are nulled, so a second call does nothing and Compile can write new ones without
// losing a reference.
void PixelShader::ReleaseShader() {
    if (m_shader != nullptr) {
        m_shader->Release();
        m_shader = nullptr;
    }
    if (m_constantTable != nullptr) {
        m_constantTable->Release();
        m_constantTable = nullptr;
    }
}

GRESULT PixelShader::Compile(const std::string& path) {
    ReleaseShader();  // a failed compilation leaves no shader
    // Kept before compiling, so Reload can retry after a failure. Reload passes m_path itself,
    // which makes this a harmless self-assignment.
    m_path = path;
    ID3DXBuffer* code = nullptr;
    HRESULT hr = CompileShaderFile(path, "ps_3_0", "PixelShaderDebug.log", &code, &m_constantTable);
    if (FAILED(hr) || code == nullptr) {
        ReportDirect3DFailure(FAILED(hr) ? hr : D3DERR_INVALIDCALL);
        return GR_SHADER_FAILED;
    }
    hr = m_device != nullptr
             ? m_device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &m_shader)
             : D3DERR_INVALIDCALL;
    // The bytecode buffer is no longer needed once the device has made the shader, and it is
    // released on failure as well.
    code->Release();
    if (FAILED(hr)) {
        m_shader = nullptr;
        ReportDirect3DFailure(hr);
        return GR_SHADER_FAILED;
    }
    return GR_OK;
}

bool PixelShader::Reload() {
    if (m_path.empty()) {
        return false;
    }
    return Compile(m_path) == GR_OK;  // releases the shader and table first
}

}  // namespace KelvoGFX
