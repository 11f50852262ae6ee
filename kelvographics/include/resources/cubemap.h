#pragma once
// A cube texture in the default pool whose six faces are render targets,
// named after the cube map: name + "\PosX", "\NegX", "\PosY", "\NegY",
// "\PosZ", "\NegZ" (Direct3D's face order). The faces are not cached.

#include "kelvopointer.h"
#include "resources/rendertarget.h"

namespace KelvoGFX {

class CubeMap : public Texture {
public:
    static constexpr int kFaces = 6;

    // CreateCubeTexture(edge, 1 level, D3DUSAGE_RENDERTARGET |
    // D3DUSAGE_AUTOGENMIPMAP, format, D3DPOOL_DEFAULT), then a target around
    // each face. When creation fails there is no texture and the faces stay
    // empty.
    CubeMap(const std::string& name, iDevice* device, unsigned edge, D3DFORMAT format);
    ~CubeMap() override;

    // Face 0 to 5; an empty pointer outside that range.
    KUTL::KelvoPointer<RenderTarget> GetFace(int face) const;

private:
    KUTL::KelvoPointer<RenderTarget> m_faces[kFaces];
};

}  // namespace KelvoGFX
