#pragma once
// The built-in unit cube: 36 vertices (12 triangles, clockwise seen from
// outside), edge 1 centred on the origin, the six faces laid out on a 4 x 4
// grid of the texture. One mesh "root" on the scene root, drawn with
// "__DEFAULT_MATERIAL__"; zero bounds; not reloadable.

#include "resources/model.h"

namespace KelvoGFX {

class Cube : public Model {
public:
    Cube(DXDevice* device, const std::string& name);
};

}  // namespace KelvoGFX
