#pragma once
// A vertex shader of the resource cache, compiled at run time from a source
// file (profile "vs_3_0", entry "main"). A source that does not compile
// leaves the shader null but cached; the compiler's messages go to
// "VertexShaderDebug.log" in the working folder, which is then shown.

#include <string>

#include "d3d9/d3dx9.h"
#include "device/gresult.h"
#include "resources/iresource.h"

namespace KelvoGFX {

class VertexShader : public iResource {
public:
    // Empty path, no shader, no constant table.
    VertexShader(const std::string& name, IDirect3DDevice9* device);
    ~VertexShader() override;
    VertexShader(const VertexShader&) = delete;
    VertexShader& operator=(const VertexShader&) = delete;

    // Stores the path and compiles the file: 0, or -5 when it does not
    // compile or the shader cannot be created ("Internal Failure! HR: %u\n"
    // to the debugger output). Messages are written to the log, which is
    // shown, also after a success with warnings.
    GRESULT Compile(const std::string& path);
    // Recompiles from the stored path: false without a path (nothing is
    // touched) or when it fails, which leaves the shader null.
    bool Reload() override;

    // Null until a compilation succeeds; no reference added.
    IDirect3DVertexShader9* GetShader() const { return m_shader; }
    const std::string& GetPath() const { return m_path; }

private:
    void ReleaseShader();

    IDirect3DVertexShader9* m_shader = nullptr;
    ID3DXConstantTable* m_constantTable = nullptr;
    IDirect3DDevice9* m_device;
    std::string m_path;
};

}  // namespace KelvoGFX
