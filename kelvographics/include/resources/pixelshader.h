#pragma once
// A pixel shader of the resource cache, compiled at run time from a source
// file (profile "ps_3_0", entry "main"). A source that does not compile
// leaves the shader null but cached; the compiler's messages go to
// "PixelShaderDebug.log" in the working folder, which is then shown.

#include <string>

#include "d3d9/d3dx9.h"
#include "device/gresult.h"
#include "resources/iresource.h"

namespace KelvoGFX {

class PixelShader : public iResource {
public:
    // Empty path, no shader, no constant table.
    PixelShader(const std::string& name, IDirect3DDevice9* device);
    ~PixelShader() override;
    PixelShader(const PixelShader&) = delete;
    PixelShader& operator=(const PixelShader&) = delete;

    // Stores the path and compiles the file: 0, or -5 when it does not
    // compile or the shader cannot be created ("Internal Failure! HR: %u\n"
    // to the debugger output). Messages are written to the log, which is
    // shown, also after a success with warnings.
    GRESULT Compile(const std::string& path);
    // Recompiles from the stored path: false without a path (nothing is
    // touched) or when it fails, which leaves the shader null.
    bool Reload() override;

    // Null until a compilation succeeds; no reference added.
    IDirect3DPixelShader9* GetShader() const { return m_shader; }
    const std::string& GetPath() const { return m_path; }

private:
    void ReleaseShader();

    IDirect3DPixelShader9* m_shader = nullptr;
    IDirect3DDevice9* m_device;
    ID3DXConstantTable* m_constantTable = nullptr;
    std::string m_path;
};

}  // namespace KelvoGFX
