#pragma once
// The faces of the cube targets (reflections, point-light shadows) in
// Direct3D's order: where each face camera looks from its position and its up
// vector.

#include "vector3.h"

namespace KelvoGFX {

struct CubeFace {
    KMAT::Vector3 look;
    KMAT::Vector3 up;
};

inline const CubeFace kCubeFaces[6] = {
    {KMAT::Vector3(1, 0, 0), KMAT::Vector3(0, 1, 0)},  {KMAT::Vector3(-1, 0, 0), KMAT::Vector3(0, 1, 0)},
    {KMAT::Vector3(0, 1, 0), KMAT::Vector3(0, 0, 1)},  {KMAT::Vector3(0, -1, 0), KMAT::Vector3(0, 0, -1)},
    {KMAT::Vector3(0, 0, -1), KMAT::Vector3(0, 1, 0)}, {KMAT::Vector3(0, 0, 1), KMAT::Vector3(0, 1, 0)},
};

}  // namespace KelvoGFX
