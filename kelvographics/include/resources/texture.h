#pragma once
// A texture of the resource cache: an image file loaded through D3DX (in the
// managed pool, so it survives a device reset), or the base of the render
// targets and cube maps, which have no file.

#include <cstdint>
#include <string>

#include "d3d9/d3d9.h"
#include "device/gresult.h"
#include "resources/iresource.h"

namespace KelvoGFX {

class iDevice;

class Texture : public iResource {
public:
    // No path, no Direct3D texture, size 0 x 0, not a default texture.
    Texture(const std::string& name, iDevice* device);
    // As above with the file the resource manager then loads (Load).
    Texture(const std::string& name, iDevice* device, const std::string& path);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads the file with D3DX's defaults and takes the size of level 0. On
    // failure the texture stays as it was (with its old image, or none).
    bool Load();
    // Hot reload: false without a path. The new image replaces the old one
    // only when it loads, so a half-written file keeps the old image; a
    // texture that never had an image tries again.
    bool Reload() override;
    // SetTexture(stage, this texture): 0, or -1 when the call fails.
    virtual GRESULT SetOnStage(unsigned stage);
    // The Direct3D texture (null when there is none); no reference added.
    virtual IDirect3DBaseTexture9* GetD3DTexture();
    // What the Direct3D call of the last SetOnStage (or SetAsTarget) returned;
    // D3DERR_INVALIDCALL when it could make none.
    HRESULT GetLastResult() const { return m_lastResult; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const std::string& GetPath() const { return m_path; }
    // Set on the built-in default textures only: the model loader tells a
    // fall-back texture from a real one by it.
    bool IsDefaultTexture() const { return m_default; }
    void SetDefaultTexture(bool isDefault) { m_default = isDefault; }

protected:
    // The Direct3D device, null when there is none.
    IDirect3DDevice9* GetDirect3DDevice() const;

    iDevice* m_device;
    IDirect3DBaseTexture9* m_texture = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_path;
    bool m_default = false;
    HRESULT m_lastResult = D3D_OK;
};

}  // namespace KelvoGFX
