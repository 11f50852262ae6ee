/*
 * Brings the device to a wanted render state while sending only what differs from the state last
 * applied. The device holds that state in a cache, along with the raw Direct3D pointers bound for
 * it, and two markers that say when these can't be relied on. Shaders go first, then the plain
 * render states, then targets and textures, which are rebound as one group. Success stores the new
 * state and bindings; failure sets a marker that makes the next Apply send everything.
 */
#include "render/renderstate.h"

#include "d3d9/d3d9.h"
#include "device/debugoutput.h"
#include "device/dxdevice.h"
#include "resources/pixelshader.h"
#include "resources/vertexshader.h"

namespace KelvoGFX {

namespace {

// The bits are those of Direct3D's color write flags. Red and alpha alone give 1 | 8 = 9.
DWORD ColorWriteMask(const RenderState& state) {
    return (state.writeRed ? 1u : 0u) | (state.writeGreen ? 2u : 0u) | (state.writeBlue ? 4u : 0u) |
           (state.writeAlpha ? 8u : 0u);
}

// Comparing reference count blocks instead of object pointers lets a texture pointer and a render
// target pointer to the same object be recognized as one.
template <class A, class B>
bool SameBlock(const KUTL::KelvoPointer<A>& a, const KUTL::KelvoPointer<B>& b) {
    return a.GetReferenceCount() == b.GetReferenceCount();
}

// Gives the surface now behind the target, which Apply compares with the one it bound earlier.
IDirect3DSurface9* SurfaceOf(const KUTL::KelvoPointer<RenderTarget>& target) {
    return target.Get() != nullptr ? target->GetSurface() : nullptr;
}

IDirect3DBaseTexture9* TextureOf(const KUTL::KelvoPointer<Texture>& texture) {
    return texture.Get() != nullptr ? texture->GetD3DTexture() : nullptr;
}

// Ends a failed Apply: the calls before the failure reached the device, so
// the next Apply must not trust the cache.
GRESULT Fail(DXDevice* device, HRESULT hr) {
    ReportDirect3DFailure(hr);
    device->MarkRenderStateUnknown();
    return GR_FAILED;
}

}  // namespace

GRESULT RenderState::Apply(DXDevice* device, bool force) const {
    // Slot 0 must hold a target because Direct3D 9 doesn't accept null for render target 0.
    if (device == nullptr || device->GetD3DDevice() == nullptr || renderTargets[0].Get() == nullptr) {
        return GR_FAILED;
    }
    IDirect3DDevice9* d3d = device->GetD3DDevice();
    // The markers are taken here; a failure below sets the first again.
    if (device->TakeRenderStateUnknown()) {
        force = true;
    }
    // The call stands left of the || so that it runs even when force is set. The other way round,
    // it would be skipped and the marker would stay set for a later Apply.
    bool rebindSlots = device->TakeRenderTargetsUnknown() || force;
    const RenderState& current = *device->GetRenderStateCache();
    // This is a copy, edited as calls succeed and stored only at the end, while current refers to
    // the cache itself and keeps the old state throughout. A failure midway therefore leaves both
    // stored records untouched.
    RenderStateBindings bound = *device->GetRenderStateBindings();

    IDirect3DPixelShader9* pixel = pixelShader != nullptr ? pixelShader->GetShader() : nullptr;
    // The raw pointer is compared too, because a shader object can be recompiled: its own address
    // stays the same while the Direct3D shader inside it changes.
    if (force || pixelShader != current.pixelShader || pixel != bound.pixelShader) {
        HRESULT hr = d3d->SetPixelShader(pixel);
        if (FAILED(hr)) {
            return Fail(device, hr);
        }
        bound.pixelShader = pixel;
    }
    IDirect3DVertexShader9* vertex = vertexShader != nullptr ? vertexShader->GetShader() : nullptr;
    if (force || vertexShader != current.vertexShader || vertex != bound.vertexShader) {
        HRESULT hr = d3d->SetVertexShader(vertex);
        if (FAILED(hr)) {
            return Fail(device, hr);
        }
        bound.vertexShader = vertex;
    }

    // Pairs the wanted value with the cached one in the form the device receives, so one loop can
    // compare and send them all.
    struct Entry {
        D3DRENDERSTATETYPE state;
        DWORD value;
        DWORD currentValue;
    };
    // Most values are passed by plain cast, so the members must hold Direct3D's own numbers. Fill
    // mode and color mask are converted on both sides, which keeps the comparison like for like. A
    // new state needs a row here to reach the device.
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
                return Fail(device, hr);
            }
        }
    }

    // One difference in any slot is enough to rebind them all. Besides the pointers, the surfaces
    // and textures behind them are compared, which catches a resource that was recreated inside
    // the same object.
    for (int i = 0; i < kSlots && !rebindSlots; ++i) {
        rebindSlots = !SameBlock(renderTargets[i], current.renderTargets[i]) ||
                      !SameBlock(textures[i], current.textures[i]) || SurfaceOf(renderTargets[i]) != bound.targets[i] ||
                      TextureOf(textures[i]) != bound.textures[i];
    }
    if (rebindSlots) {
        // Everything is unbound before anything is bound, so a surface can change from texture to
        // target or back without being both in between. The loop starts at 1 because slot 0 can't
        // be emptied, only replaced.
        for (DWORD slot = 1; slot < kSlots; ++slot) {
            HRESULT hr = d3d->SetRenderTarget(slot, nullptr);
            if (FAILED(hr)) {
                return Fail(device, hr);
            }
        }
        for (DWORD stage = 0; stage < kSlots; ++stage) {
            HRESULT hr = d3d->SetTexture(stage, nullptr);
            if (FAILED(hr)) {
                return Fail(device, hr);
            }
        }
        // A surface is never bound as a target and sampled at once.
        for (int i = 0; i < kSlots; ++i) {
            // Recorded as empty first, so a slot skipped below is remembered as unbound.
            bound.targets[i] = nullptr;
            if (renderTargets[i].Get() == nullptr) {
                continue;
            }
            for (int j = i + 1; j < kSlots; ++j) {
                if (SameBlock(current.renderTargets[j], renderTargets[i])) {
                    HRESULT hr = d3d->SetRenderTarget(static_cast<DWORD>(j), nullptr);
                    if (FAILED(hr)) {
                        return Fail(device, hr);
                    }
                }
            }
            for (int stage = 0; stage < kSlots; ++stage) {
                if (SameBlock(current.textures[stage], renderTargets[i])) {
                    HRESULT hr = d3d->SetTexture(static_cast<DWORD>(stage), nullptr);
                    if (FAILED(hr)) {
                        return Fail(device, hr);
                    }
                }
            }
            // The target makes the device call itself, so the error code for the report comes from
            // its last result.
            if (renderTargets[i]->SetAsTarget(static_cast<unsigned>(i)) != GR_OK) {
                return Fail(device, renderTargets[i]->GetLastResult());
            }
            bound.targets[i] = renderTargets[i]->GetSurface();
        }
        // Textures follow once all targets are in place, so a surface that was a target before has
        // been replaced by the time it is sampled.
        for (int i = 0; i < kSlots; ++i) {
            bound.textures[i] = nullptr;
            if (textures[i].Get() == nullptr) {
                continue;
            }
            for (int j = i + 1; j < kSlots; ++j) {
                if (SameBlock(current.textures[j], textures[i])) {
                    HRESULT hr = d3d->SetTexture(static_cast<DWORD>(j), nullptr);
                    if (FAILED(hr)) {
                        return Fail(device, hr);
                    }
                }
            }
            if (textures[i]->SetOnStage(static_cast<unsigned>(i)) != GR_OK) {
                return Fail(device, textures[i]->GetLastResult());
            }
            bound.textures[i] = textures[i]->GetD3DTexture();
            const DWORD stage = static_cast<DWORD>(i);
            // Sampler states are sent with the texture of their stage. One address mode serves
            // both U and V, and the three filters are common to all stages.
            d3d->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, srgbTexture[i]);
            d3d->SetSamplerState(stage, D3DSAMP_ADDRESSU, DWORD(addressMode[i]));
            d3d->SetSamplerState(stage, D3DSAMP_ADDRESSV, DWORD(addressMode[i]));
            d3d->SetSamplerState(stage, D3DSAMP_MINFILTER, DWORD(minFilter));
            d3d->SetSamplerState(stage, D3DSAMP_MAGFILTER, DWORD(magFilter));
            d3d->SetSamplerState(stage, D3DSAMP_MIPFILTER, DWORD(mipFilter));
        }
    }

    *device->GetRenderStateCache() = *this;
    *device->GetRenderStateBindings() = bound;
    return GR_OK;
}

}  // namespace KelvoGFX
