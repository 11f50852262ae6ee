#include "render/renderstate.h"

#include "d3d9/d3d9.h"
#include "device/debugoutput.h"
#include "device/dxdevice.h"

namespace KelvoGFX {

namespace {

DWORD ColorWriteMask(const RenderState& state) {
    return (state.writeRed ? 1u : 0u) | (state.writeGreen ? 2u : 0u) | (state.writeBlue ? 4u : 0u) |
           (state.writeAlpha ? 8u : 0u);
}

}  // namespace

GRESULT RenderState::Apply(DXDevice* device, bool force) const {
    if (device == nullptr || device->GetD3DDevice() == nullptr) {
        return GR_FAILED;
    }
    IDirect3DDevice9* d3d = device->GetD3DDevice();
    // The marker is taken here; a failure below sets it again.
    if (device->TakeRenderStateUnknown()) {
        force = true;
    }
    const RenderState& current = *device->GetRenderStateCache();

    struct Entry {
        D3DRENDERSTATETYPE state;
        DWORD value;
        DWORD currentValue;
    };
    const Entry entries[] = {
        {D3DRS_CULLMODE, DWORD(cullMode), DWORD(current.cullMode)},
        {D3DRS_CLIPPING, clipping, current.clipping},
        {D3DRS_ZENABLE, depthTest, current.depthTest},
        {D3DRS_ZWRITEENABLE, depthWrite, current.depthWrite},
        {D3DRS_FILLMODE, DWORD(wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID),
         DWORD(current.wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID)},
        {D3DRS_STENCILENABLE, stencil, current.stencil},
        {D3DRS_STENCILPASS, DWORD(stencilPass), DWORD(current.stencilPass)},
        {D3DRS_STENCILFUNC, DWORD(stencilFunction), DWORD(current.stencilFunction)},
        {D3DRS_STENCILREF, DWORD(stencilReference), DWORD(current.stencilReference)},
        {D3DRS_STENCILMASK, DWORD(stencilMask), DWORD(current.stencilMask)},
        {D3DRS_STENCILWRITEMASK, DWORD(stencilWriteMask), DWORD(current.stencilWriteMask)},
        {D3DRS_ALPHABLENDENABLE, alphaBlending, current.alphaBlending},
        {D3DRS_SEPARATEALPHABLENDENABLE, separateAlphaBlending, current.separateAlphaBlending},
        {D3DRS_ALPHATESTENABLE, alphaTest, current.alphaTest},
        {D3DRS_ALPHAFUNC, DWORD(alphaFunction), DWORD(current.alphaFunction)},
        {D3DRS_ALPHAREF, DWORD(alphaReference), DWORD(current.alphaReference)},
        {D3DRS_SRCBLEND, DWORD(sourceBlend), DWORD(current.sourceBlend)},
        {D3DRS_DESTBLEND, DWORD(destinationBlend), DWORD(current.destinationBlend)},
        {D3DRS_BLENDOP, DWORD(blendOperation), DWORD(current.blendOperation)},
        {D3DRS_SRCBLENDALPHA, DWORD(alphaSourceBlend), DWORD(current.alphaSourceBlend)},
        {D3DRS_DESTBLENDALPHA, DWORD(alphaDestinationBlend), DWORD(current.alphaDestinationBlend)},
        {D3DRS_BLENDOPALPHA, DWORD(alphaBlendOperation), DWORD(current.alphaBlendOperation)},
        {D3DRS_SRGBWRITEENABLE, srgbWrite, current.srgbWrite},
        {D3DRS_COLORWRITEENABLE, ColorWriteMask(*this), ColorWriteMask(current)},
    };
    for (const Entry& entry : entries) {
        if (force || entry.value != entry.currentValue) {
            HRESULT hr = d3d->SetRenderState(entry.state, entry.value);
            if (FAILED(hr)) {
                ReportDirect3DFailure(hr);
                // The states sent before this one have changed the device.
                device->MarkRenderStateUnknown();
                return GR_FAILED;
            }
        }
    }
    *device->GetRenderStateCache() = *this;
    return GR_OK;
}

}  // namespace KelvoGFX
