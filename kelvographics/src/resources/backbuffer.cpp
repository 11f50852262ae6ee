/*
 * Wraps whichever surface is render target 0 at construction, so the back buffer must be bound
 * then.
 */
#include "resources/backbuffer.h"

namespace KelvoGFX {

BackBuffer::BackBuffer(const std::string& name, iDevice* device) : RenderTarget(name, device) {
    IDirect3DDevice9* d3d = GetDirect3DDevice();
    IDirect3DSurface9* surface = nullptr;
    if (d3d != nullptr && SUCCEEDED(d3d->GetRenderTarget(0, &surface))) {
        TakeSurface(surface);
    }
}

// Refuses to be sampled, leaving an error code for callers that read the last result.
GRESULT BackBuffer::SetOnStage(unsigned) {
    m_lastResult = D3DERR_INVALIDCALL;
    return GR_FAILED;
}

IDirect3DBaseTexture9* BackBuffer::GetD3DTexture() { return nullptr; }

}  // namespace KelvoGFX
