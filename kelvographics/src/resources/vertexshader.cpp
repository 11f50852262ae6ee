/*
 * Owns a vertex shader and its constant table, both built from one source file. Compiling drops
 * the old pair first, so a failed compile or reload leaves no shader to fall back on.
 */
#include "resources/vertexshader.h"

#include "shadercompiler.h"

namespace KelvoGFX {

VertexShader::VertexShader(const std::string& name, IDirect3DDevice9* device) : iResource(name), m_device(device) {}

VertexShader::~VertexShader() { ReleaseShader(); }

void VertexShader::ReleaseShader() {
    if (m_shader != nullptr) {
        m_shader->Release();
        m_shader = nullptr;
    }
    if (m_constantTable != nullptr) {
        m_constantTable->Release();
        m_constantTable = nullptr;
    }
}

GRESULT VertexShader::Compile(const std::string& path) {
    ReleaseShader();  // a failed compilation leaves no shader
    // Stored before compiling, so Reload can try again after a failure. Reload passes m_path
    // itself, which makes this a harmless self-assignment.
    m_path = path;
    return CompileShaderResource(path, "vs_3_0", "VertexShaderDebug.log", &m_constantTable, [this](const DWORD* code) -> HRESULT {
        if (m_device == nullptr) return D3DERR_INVALIDCALL;
        HRESULT hr = m_device->CreateVertexShader(code, &m_shader);
        // Keeps ReleaseShader from releasing a pointer that creation did not fill.
        if (FAILED(hr)) m_shader = nullptr;
        return hr;
    });
}

bool VertexShader::Reload() {
    if (m_path.empty()) {
        return false;
    }
    return Compile(m_path) == GR_OK;  // releases the shader and table first
}

}  // namespace KelvoGFX
