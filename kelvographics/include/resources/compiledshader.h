#pragma once
// What the pixel and the vertex shader of the resource cache share: a shader
// compiled at run time from a source file (entry "main") with its constant
// table. A source that does not compile leaves the shader null but cached;
// the compiler's messages go to the class's log file in the working folder,
// which is then shown. Made for the pixel and vertex shader interfaces only
// (compiledshader.cpp).

#include <string>

#include "d3d9/d3dx9.h"
#include "device/gresult.h"
#include "resources/iresource.h"

namespace KelvoGFX {

template <class Shader>
class CompiledShader : public iResource {
public:
    ~CompiledShader() override;
    CompiledShader(const CompiledShader&) = delete;
    CompiledShader& operator=(const CompiledShader&) = delete;

    // Releases the shader and table, stores the path and compiles the file:
    // 0, or -5 when it does not compile or the shader cannot be created
    // ("Internal Failure! HR: %u\n" to the debugger output). Messages are
    // written to the log, which is shown, also after a success with warnings.
    GRESULT Compile(const std::string& path);
    // Recompiles from the stored path: false without a path (nothing is
    // touched) or when it fails, which leaves the shader null.
    bool Reload() override;

    // Null until a compilation succeeds; no reference added.
    Shader* GetShader() const { return m_shader; }
    const std::string& GetPath() const { return m_path; }

protected:
    // Empty path, no shader, no constant table; profile and log name are
    // kept as pointers (literals).
    CompiledShader(const std::string& name, IDirect3DDevice9* device, const char* profile, const char* logName);

private:
    void ReleaseShader();

    Shader* m_shader = nullptr;
    ID3DXConstantTable* m_constantTable = nullptr;
    IDirect3DDevice9* m_device;
    const char* m_profile;
    const char* m_logName;
    std::string m_path;
};

extern template class CompiledShader<IDirect3DPixelShader9>;
extern template class CompiledShader<IDirect3DVertexShader9>;

}  // namespace KelvoGFX
