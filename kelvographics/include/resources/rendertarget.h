#pragma once
// A texture the renderer draws into: a texture of its own in the default pool
// with its level-0 surface, or a surface handed to it (a cube-map face).

#include "resources/texture.h"

namespace KelvoGFX {

class RenderTarget : public Texture {
public:
    // CreateTexture(width, height, 1 level, D3DUSAGE_RENDERTARGET, format,
    // D3DPOOL_DEFAULT) and its level-0 surface; the size comes from the
    // surface. When creation fails there is no texture and no surface (0 x 0).
    RenderTarget(const std::string& name, iDevice* device, unsigned width, unsigned height, D3DFORMAT format);
    // Around a surface whose reference it takes over (null: no surface); no
    // texture of its own, the size from the surface's description.
    RenderTarget(const std::string& name, iDevice* device, IDirect3DSurface9* surface);
    ~RenderTarget() override;

    // SetRenderTarget(index, surface): 0, or -1 when it fails or there is no
    // surface.
    GRESULT SetAsTarget(unsigned index);
    // No reference added.
    IDirect3DSurface9* GetSurface() const { return m_surface; }

protected:
    // A target whose surface the derived class finds itself.
    RenderTarget(const std::string& name, iDevice* device);
    void TakeSurface(IDirect3DSurface9* surface);

    IDirect3DSurface9* m_surface = nullptr;
};

}  // namespace KelvoGFX
