#pragma once
// One vertex of a model record, byte for byte as the model file stores it.

#include "vector3.h"

namespace KelvoGFX {

struct ModelVertex {
    KMAT::Vector3 position;  // each vector keeps a fourth, reserved float
    KMAT::Vector3 normal;
    KMAT::Vector3 tangent;
    KMAT::Vector3 binormal;
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(ModelVertex) == 72, "model vertices are 72 bytes on disk and in memory");

}  // namespace KelvoGFX
