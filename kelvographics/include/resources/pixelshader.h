#pragma once
// A pixel shader of the resource cache (profile "ps_3_0"), compiled and
// reloaded as every compiled shader is; its log is "PixelShaderDebug.log".

#include <string>

#include "resources/compiledshader.h"

namespace KelvoGFX {

class PixelShader : public CompiledShader<IDirect3DPixelShader9> {
public:
    PixelShader(const std::string& name, IDirect3DDevice9* device)
        : CompiledShader(name, device, "ps_3_0", "PixelShaderDebug.log") {}
};

}  // namespace KelvoGFX
