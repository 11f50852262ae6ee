#pragma once
// The device's back buffer seen as a render target: its surface is render
// target 0 of the Direct3D device when it is made. It cannot be sampled.

#include "resources/rendertarget.h"

namespace KelvoGFX {

class BackBuffer : public RenderTarget {
public:
    BackBuffer(const std::string& name, iDevice* device);

    // -1, nothing set.
    GRESULT SetOnStage(unsigned stage) override;
    // Null.
    IDirect3DBaseTexture9* GetD3DTexture() override;
};

}  // namespace KelvoGFX
