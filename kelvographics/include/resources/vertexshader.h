#pragma once
// A vertex shader of the resource cache (profile "vs_3_0"), compiled and
// reloaded as every compiled shader is; its log is "VertexShaderDebug.log".

#include <string>

#include "resources/compiledshader.h"

namespace KelvoGFX {

class VertexShader : public CompiledShader<IDirect3DVertexShader9> {
public:
    VertexShader(const std::string& name, IDirect3DDevice9* device)
        : CompiledShader(name, device, "vs_3_0", "VertexShaderDebug.log") {}
};

}  // namespace KelvoGFX
