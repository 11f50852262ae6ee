#pragma once
// The engine's (x, y, z) is FMOD's (x, z, -y).

#include "fmod/fmod.h"
#include "vector3.h"

namespace KAUD {

inline FMOD_VECTOR ToFmod(const KMAT::Vector3& v) { return {v.x, v.z, -v.y}; }

}  // namespace KAUD
