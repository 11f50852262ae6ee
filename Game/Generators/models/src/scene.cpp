/*
 * Builds the scene tables and the box geometry that the writers consume. Scenes are Z up with
 * slash-separated node paths; the writers call ToYUp on each vector and split the paths with
 * LeafName and ParentPath.
 */
#include "modelgen/scene.h"

namespace modelgen {

// Faces share no vertices, so each keeps its own flat normal and full texture square: 24 vertices
// and 36 indices. A size of {40, 40, 1} gives half sizes 20, 20 and 0.5, and the top face starts
// at (-20, -20, 0.5).
BoxMesh MakeBox(const Vec3& size, float uvRepeat) {
    BoxMesh box;
    const Vec3 h{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    // Each face: its normal and two edge directions (u, v) with u x v = normal.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // This order runs counter-clockwise seen from outside, given u x v = normal. Changing it would
    // turn the triangles inside out.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& f : faces) {
        const auto base = static_cast<unsigned short>(box.positions.size());
        for (const auto& c : corners) {
            box.positions.push_back({(f.n.x + c[0] * f.u.x + c[1] * f.v.x) * h.x,
                                     (f.n.y + c[0] * f.u.y + c[1] * f.v.y) * h.y,
                                     (f.n.z + c[0] * f.u.z + c[1] * f.v.z) * h.z});
            box.normals.push_back(f.n);
            box.uvs.push_back((c[0] + 1.0f) * 0.5f * uvRepeat);
            // The second coordinate is flipped, so it is 0 at the upper edge of a side face and
            // uvRepeat at the lower one.
            box.uvs.push_back((1.0f - c[1]) * 0.5f * uvRepeat);
        }
        for (unsigned short i : {0, 1, 2, 0, 2, 3}) box.indices.push_back(static_cast<unsigned short>(base + i));
    }
    return box;
}

Material Textured(const char* name, const char* diffuse, Vec3 colour) {
    Material material;
    material.name = name;
    material.diffuse = diffuse;
    material.diffuseColour = colour;
    return material;
}

Node Box(const std::string& path, Vec3 translation, Vec3 size, const char* material, float uvRepeat) {
    Node node;
    node.path = path;
    node.translation = translation;
    node.boxSize = size;
    node.material = material;
    node.uvRepeat = uvRepeat;
    return node;
}

Scene MakeScene(const char* name, SceneFormat format, std::vector<Material> materials, std::vector<Node> nodes) {
    Scene scene;
    scene.name = name;
    scene.format = format;
    scene.materials = std::move(materials);
    scene.nodes = std::move(nodes);
    return scene;
}

Node Group(const std::string& path, Vec3 translation) {
    Node node;
    node.path = path;
    node.translation = translation;
    return node;
}

// A pure rotation, so triangle winding survives: up (0, 0, 1) becomes (0, 1, 0).
Vec3 ToYUp(const Vec3& v) { return {v.x, v.z, -v.y}; }

std::string LeafName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Crate/Lid" gives "Crate"; a path without a slash gives an empty string, which the writers take
// as top level.
std::string ParentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace modelgen
