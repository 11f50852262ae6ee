/*
 * Creates a cube texture that can be rendered into and wraps its faces as separate render targets.
 * The constructor keeps the texture itself, then hands one surface per face to a RenderTarget,
 * which takes over that reference; callers reach them through GetFace. If the texture cannot be
 * created, the constructor returns early and the faces stay empty.
 */
#include "resources/cubemap.h"

namespace KelvoGFX {

namespace {

// The order follows D3DCUBEMAP_FACES, because one loop index picks both the name and the surface:
// face 2 is PosY.
const char* const kFaceNames[CubeMap::kFaces] = {"PosX", "NegX", "PosY", "NegY", "PosZ", "NegZ"};

}  // namespace

CubeMap::CubeMap(const std::string& name, iDevice* device, unsigned edge, D3DFORMAT format)
    : Texture(name, device) {
    m_width = static_cast<int32_t>(edge);
    m_height = static_cast<int32_t>(edge);
    IDirect3DDevice9* d3d = GetDirect3DDevice();
    IDirect3DCubeTexture9* cube = nullptr;
    if (d3d == nullptr ||
        FAILED(d3d->CreateCubeTexture(edge, 1, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, format,
                                      D3DPOOL_DEFAULT, &cube, nullptr)) ||
        cube == nullptr) {
        return;
    }
    m_texture = cube;
    for (int face = 0; face < kFaces; ++face) {
        IDirect3DSurface9* surface = nullptr;
        if (SUCCEEDED(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface))) {
            m_faces[face] = KUTL::KelvoPointer<RenderTarget>(
                new RenderTarget(name + "\\" + kFaceNames[face], device, surface));
        }
    }
}

CubeMap::~CubeMap() {
    for (auto& face : m_faces) {
        face = KUTL::KelvoPointer<RenderTarget>();
    }
}

// The result is also empty for a valid index whose surface could not be fetched.
KUTL::KelvoPointer<RenderTarget> CubeMap::GetFace(int face) const {
    if (face < 0 || face >= kFaces) {
        return KUTL::KelvoPointer<RenderTarget>();
    }
    return m_faces[face];
}

}  // namespace KelvoGFX
