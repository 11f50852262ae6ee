/*
 * Compiles a shader file and owns the resulting Direct3D shader and constant table, with one
 * template for both pixel and vertex shaders. Compile replaces what is held and remembers the
 * path, which Reload uses to compile again.
 */
#include "resources/compiledshader.h"

#include "shadercompiler.h"

namespace KelvoGFX {

namespace {

// The device's shader of each kind from the compiled code.
HRESULT CreateShader(IDirect3DDevice9* device, const DWORD* code, IDirect3DPixelShader9** shader) {
    return device->CreatePixelShader(code, shader);
}

HRESULT CreateShader(IDirect3DDevice9* device, const DWORD* code, IDirect3DVertexShader9** shader) {
    return device->CreateVertexShader(code, shader);
}

}  // namespace

template <class Shader>
CompiledShader<Shader>::CompiledShader(const std::string& name, IDirect3DDevice9* device, const char* profile,
                                       const char* logName)
    : iResource(name), m_device(device), m_profile(profile), m_logName(logName) {}

template <class Shader>
CompiledShader<Shader>::~CompiledShader() {
    ReleaseShader();
}

// Nulls both pointers, so Compile and the destructor can each call it whatever is held.
template <class Shader>
void CompiledShader<Shader>::ReleaseShader() {
    if (m_shader != nullptr) {
        m_shader->Release();
        m_shader = nullptr;
    }
    if (m_constantTable != nullptr) {
        m_constantTable->Release();
        m_constantTable = nullptr;
    }
}

template <class Shader>
GRESULT CompiledShader<Shader>::Compile(const std::string& path) {
    ReleaseShader();  // a failed compilation leaves no shader
    // Stored before compiling, so Reload can try again after a failed attempt.
    m_path = path;
    return CompileShaderResource(path, m_profile, m_logName, &m_constantTable, [this](const DWORD* code) -> HRESULT {
        if (m_device == nullptr) return D3DERR_INVALIDCALL;
        HRESULT hr = CreateShader(m_device, code, &m_shader);
        // Keeps ReleaseShader from releasing a pointer that a failed call left behind.
        if (FAILED(hr)) m_shader = nullptr;
        return hr;
    });
}

template <class Shader>
bool CompiledShader<Shader>::Reload() {
    if (m_path.empty()) {
        return false;
    }
    return Compile(m_path) == GR_OK;  // releases the shader and table first
}

// The template bodies are in this source file, so each shader type used elsewhere must be
// instantiated here and needs its own CreateShader overload.
template class CompiledShader<IDirect3DPixelShader9>;
template class CompiledShader<IDirect3DVertexShader9>;

}  // namespace KelvoGFX
