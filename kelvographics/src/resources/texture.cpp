/*
 * Loads an image file into a Direct3D texture and binds it to a sampler stage. The object holds
 * one reference to the texture, given up on destruction or when a later load succeeds. Without a
 * device, loading fails and binding reports an error.
 */
#include "resources/texture.h"

#include "d3d9/d3dx9.h"
#include "device/idevice.h"

namespace KelvoGFX {

Texture::Texture(const std::string& name, iDevice* device) : iResource(name), m_device(device) {}

Texture::Texture(const std::string& name, iDevice* device, const std::string& path)
    : iResource(name), m_device(device), m_path(path) {}

Texture::~Texture() {
    if (m_texture != nullptr) {
        m_texture->Release();
    }
}

IDirect3DDevice9* Texture::GetDirect3DDevice() const {
    return m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
}

bool Texture::Load() {
    IDirect3DDevice9* d3d = GetDirect3DDevice();
    IDirect3DTexture9* loaded = nullptr;
    // Failing here leaves the previous texture and its size in use, so a bad file does not lose a
    // working image.
    if (d3d == nullptr || FAILED(D3DXCreateTextureFromFileA(d3d, m_path.c_str(), &loaded)) || loaded == nullptr) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    IDirect3DSurface9* level = nullptr;
    // The size is read from the top mip level. If that fails, the load still succeeds with a size
    // of 0 by 0.
    if (SUCCEEDED(loaded->GetSurfaceLevel(0, &level)) && level != nullptr) {
        D3DSURFACE_DESC desc = {};
        if (SUCCEEDED(level->GetDesc(&desc))) {
            width = static_cast<int32_t>(desc.Width);
            height = static_cast<int32_t>(desc.Height);
        }
        // GetSurfaceLevel added a reference, which must be returned or the texture would never be
        // freed.
        level->Release();
    }
    if (m_texture != nullptr) {
        m_texture->Release();
    }
    m_texture = loaded;
    m_width = width;
    m_height = height;
    return true;
}

bool Texture::Reload() {
    if (m_path.empty()) {
        return false;
    }
    return Load();
}

GRESULT Texture::SetOnStage(unsigned stage) {
    IDirect3DDevice9* d3d = GetDirect3DDevice();
    // A texture that has not been loaded is null, which clears the stage.
    m_lastResult = d3d != nullptr ? d3d->SetTexture(stage, m_texture) : D3DERR_INVALIDCALL;
    return FAILED(m_lastResult) ? GR_FAILED : GR_OK;
}

IDirect3DBaseTexture9* Texture::GetD3DTexture() { return m_texture; }

}  // namespace KelvoGFX
