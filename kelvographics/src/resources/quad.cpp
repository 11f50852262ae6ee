/*
 * Builds a two-triangle unit square in the z = 0 plane, facing +Z, with texture coordinates equal
 * to x + 0.5 and y + 0.5, and adds it to the model as a built-in mesh.
 */
#include "resources/quad.h"

namespace KelvoGFX {

Quad::Quad(DXDevice* device, const std::string& name) : Model(device, name) {
    const float corners[6][4] = {
        {-0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 1.0f, 0.0f}, {-0.5f, -0.5f, 0.0f, 0.0f},
        {-0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f},  {0.5f, -0.5f, 1.0f, 0.0f},
    };
    ModelVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        vertices[i].position = KMAT::Vector3(corners[i][0], corners[i][1], 0.0f);
        vertices[i].normal = KMAT::Vector3(0.0f, 0.0f, 1.0f);
        vertices[i].u = corners[i][2];
        vertices[i].v = corners[i][3];
    }
    AddBuiltInMesh(vertices, 6);
}

}  // namespace KelvoGFX
