/*
 * Builds a unit cube centred on the origin as a ready-made model. A constant table gives the faces
 * with their normals, positions and texture coordinates; the constructor flattens it into a plain
 * vertex list and hands that to AddBuiltInMesh, which makes the mesh and attaches it to the scene
 * that the Model base constructor has already created.
 */
#include "resources/cube.h"

namespace KelvoGFX {

namespace {

struct Corner {
    float x, y, z, u, v;
};

// Three corners per triangle, each face with its normal.
struct Face {
    float nx, ny, nz;
    Corner corners[6];
};

// Corners a, b, c of a triangle run so that (b - a) x (c - a) points against the face normal; an
// added triangle must keep that winding. Faces do not share vertices: position (-0.5, -0.5, 0.5)
// has texture coordinates (0.25, 0.25) on the -Y face but (0.5, 0) on +Z.
const Face kFaces[] = {
    {0, 1, 0,
     {{-0.5f, 0.5f, 0.5f, 0.5f, 0.25f}, {-0.5f, 0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.75f, 0.25f},
      {-0.5f, 0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f, 0.75f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.75f, 0.25f}}},
    {0, -1, 0,
     {{-0.5f, -0.5f, 0.5f, 0.25f, 0.25f}, {0.5f, -0.5f, 0.5f, 0.0f, 0.25f}, {-0.5f, -0.5f, -0.5f, 0.25f, 0.5f},
      {-0.5f, -0.5f, -0.5f, 0.25f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.0f, 0.25f}, {0.5f, -0.5f, -0.5f, 0.0f, 0.5f}}},
    {0, 0, 1,
     {{-0.5f, 0.5f, 0.5f, 0.5f, 0.25f}, {0.5f, -0.5f, 0.5f, 0.75f, 0.0f}, {-0.5f, -0.5f, 0.5f, 0.5f, 0.0f},
      {-0.5f, 0.5f, 0.5f, 0.5f, 0.25f}, {0.5f, 0.5f, 0.5f, 0.75f, 0.25f}, {0.5f, -0.5f, 0.5f, 0.75f, 0.0f}}},
    {0, 0, -1,
     {{-0.5f, 0.5f, -0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, 0.5f, 0.75f}, {0.5f, -0.5f, -0.5f, 0.75f, 0.75f},
      {-0.5f, 0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, -0.5f, 0.75f, 0.75f}, {0.5f, 0.5f, -0.5f, 0.75f, 0.5f}}},
    {-1, 0, 0,
     {{-0.5f, 0.5f, 0.5f, 0.5f, 0.25f}, {-0.5f, -0.5f, -0.5f, 0.25f, 0.5f}, {-0.5f, 0.5f, -0.5f, 0.5f, 0.5f},
      {-0.5f, -0.5f, 0.5f, 0.25f, 0.25f}, {-0.5f, -0.5f, -0.5f, 0.25f, 0.5f}, {-0.5f, 0.5f, 0.5f, 0.5f, 0.25f}}},
    {1, 0, 0,
     {{0.5f, 0.5f, 0.5f, 0.75f, 0.25f}, {0.5f, 0.5f, -0.5f, 0.75f, 0.5f}, {0.5f, -0.5f, -0.5f, 1.0f, 0.5f},
      {0.5f, -0.5f, 0.5f, 1.0f, 0.25f}, {0.5f, 0.5f, 0.5f, 0.75f, 0.25f}, {0.5f, -0.5f, -0.5f, 1.0f, 0.5f}}},
};

}  // namespace

Cube::Cube(DXDevice* device, const std::string& name) : Model(device, name) {
    // Six faces of six corners fill the 36 slots exactly, so a longer table needs a larger array
    // and a larger count below.
    ModelVertex vertices[36];
    int n = 0;
    for (const Face& face : kFaces) {
        for (const Corner& corner : face.corners) {
            ModelVertex& vertex = vertices[n++];
            vertex.position = KMAT::Vector3(corner.x, corner.y, corner.z);
            vertex.normal = KMAT::Vector3(face.nx, face.ny, face.nz);
            vertex.u = corner.u;
            vertex.v = corner.v;
        }
    }
    AddBuiltInMesh(vertices, 36);
}

}  // namespace KelvoGFX
