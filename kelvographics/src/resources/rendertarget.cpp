/*
 * Wraps a Direct3D surface that can be drawn into, either one taken from a texture created here or
 * one handed in by the caller. Both ways end in TakeSurface, which keeps the reference and reads
 * the size; SetAsTarget then binds the surface to the device.
 */
#include "resources/rendertarget.h"

namespace KelvoGFX {

// Leaves the surface unset, so SetAsTarget fails until a surface is taken.
RenderTarget::RenderTarget(const std::string& name, iDevice* device) : Texture(name, device) {}

RenderTarget::RenderTarget(const std::string& name, iDevice* device, unsigned width, unsigned height,
                           D3DFORMAT format)
    : Texture(name, device) {
    IDirect3DDevice9* d3d = GetDirect3DDevice();
    IDirect3DTexture9* texture = nullptr;
    if (d3d == nullptr ||
        FAILED(d3d->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                  nullptr)) ||
        texture == nullptr) {
        return;
    }
    m_texture = texture;
    IDirect3DSurface9* surface = nullptr;
    // GetSurfaceLevel adds a reference of its own, which the destructor releases.
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &surface))) {
        TakeSurface(surface);
    }
}

RenderTarget::RenderTarget(const std::string& name, iDevice* device, IDirect3DSurface9* surface)
    : Texture(name, device) {
    TakeSurface(surface);
}

RenderTarget::~RenderTarget() {
    if (m_surface != nullptr) {
        m_surface->Release();
    }
}

// Takes over the caller's reference without adding one, so the caller must not release it. The
// size comes from the surface's description, not from what was asked for.
void RenderTarget::TakeSurface(IDirect3DSurface9* surface) {
    m_surface = surface;
    D3DSURFACE_DESC desc = {};
    if (m_surface != nullptr && SUCCEEDED(m_surface->GetDesc(&desc))) {
        m_width = static_cast<int32_t>(desc.Width);
        m_height = static_cast<int32_t>(desc.Height);
    }
}

GRESULT RenderTarget::SetAsTarget(unsigned index) {
    IDirect3DDevice9* d3d = GetDirect3DDevice();
    // The raw result is stored, so the cause stays available behind the plain GR_FAILED. A missing
    // device or surface counts as an invalid call.
    m_lastResult = d3d != nullptr && m_surface != nullptr ? d3d->SetRenderTarget(index, m_surface)
                                                          : D3DERR_INVALIDCALL;
    return FAILED(m_lastResult) ? GR_FAILED : GR_OK;
}

}  // namespace KelvoGFX
