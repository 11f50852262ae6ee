#pragma once
// Vertices of simple shapes for CreateMeshNode, as triangle lists wound
// counter-clockwise seen from the side their normals face: an axis-aligned
// box seen from outside and a rectangle in the xy plane facing +z. Header
// only; for tests and the demonstration program.

#include <vector>

#include "records/modelvertex.h"
#include "vector3.h"

namespace graphicstest {

// One quad as two triangles: centre c, half axes t (u grows along it) and b
// (v grows against it), normal t x b.
inline void AppendQuad(std::vector<KelvoGFX::ModelVertex>* out, const KMAT::Vector3& c, const KMAT::Vector3& t,
                       const KMAT::Vector3& b) {
    KMAT::Vector3 n = t.Cross(b);
    n.Normalize();
    KMAT::Vector3 tangent = t;
    tangent.Normalize();
    KMAT::Vector3 binormal = b;
    binormal.Normalize();
    const KMAT::Vector3 corners[4] = {c - t - b, c + t - b, c + t + b, c - t + b};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        KelvoGFX::ModelVertex v;
        v.position = corners[i];
        v.normal = n;
        v.tangent = tangent;
        v.binormal = binormal;
        v.u = uv[i][0];
        v.v = uv[i][1];
        out->push_back(v);
    }
}

// A box of these half extents around centre: 12 triangles.
inline std::vector<KelvoGFX::ModelVertex> BoxVertices(const KMAT::Vector3& half,
                                                      const KMAT::Vector3& centre = KMAT::Vector3(0, 0, 0)) {
    std::vector<KelvoGFX::ModelVertex> out;
    const KMAT::Vector3 x(half.x, 0, 0), y(0, half.y, 0), z(0, 0, half.z);
    AppendQuad(&out, centre + x, y, z);
    AppendQuad(&out, centre - x, -y, z);
    AppendQuad(&out, centre + y, -x, z);
    AppendQuad(&out, centre - y, x, z);
    AppendQuad(&out, centre + z, x, y);
    AppendQuad(&out, centre - z, x, -y);
    return out;
}

// A rectangle in the plane z = height facing +z: 2 triangles.
inline std::vector<KelvoGFX::ModelVertex> RectangleVertices(float halfX, float halfY, float height = 0.0f) {
    std::vector<KelvoGFX::ModelVertex> out;
    AppendQuad(&out, KMAT::Vector3(0, 0, height), KMAT::Vector3(halfX, 0, 0), KMAT::Vector3(0, halfY, 0));
    return out;
}

}  // namespace graphicstest
