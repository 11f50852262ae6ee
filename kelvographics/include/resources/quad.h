#pragma once
// The built-in unit quad: 6 vertices (2 triangles) in the XY plane at z = 0,
// normal +Z, the texture's v = 0 row at y = -0.5: the geometry of sprites and
// glyphs. One mesh "root" on the scene root, drawn with
// "__DEFAULT_MATERIAL__"; zero bounds; not reloadable.

#include "resources/model.h"

namespace KelvoGFX {

class Quad : public Model {
public:
    Quad(DXDevice* device, const std::string& name);
};

}  // namespace KelvoGFX
