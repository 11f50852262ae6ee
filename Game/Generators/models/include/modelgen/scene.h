#pragma once
// A scene as the model generator authors it: named nodes nested by path, each
// an optional box mesh with its material, placed relative to its parent.
// Coordinates are the engine's (Z up); the scene writers turn them to the
// files' Y-up axes.

#include <string>
#include <vector>

namespace modelgen {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Texture files are Photoshop documents named relative to the scene's folder.
struct Material {
    std::string name;
    Vec3 diffuseColour{1.0f, 1.0f, 1.0f};
    std::string diffuse;
    std::string ambient;   // OBJ scenes only
    std::string specular;  // OBJ scenes only
    std::string normalMap;
    std::string opacity;   // OBJ scenes only: the model is drawn transparent
};

struct Node {
    std::string path;        // "Crate/Lid": a child of "Crate"
    Vec3 translation;        // relative to the parent
    Vec3 boxSize;            // all zero: a group without a mesh
    std::string material;    // a name from the scene's materials
    float uvRepeat = 1.0f;   // texture repeats across each face
};

enum class SceneFormat { Gltf, Obj };

struct Scene {
    std::string name;        // file stem: "<name>.mb"
    SceneFormat format = SceneFormat::Gltf;
    std::vector<Material> materials;
    std::vector<Node> nodes; // parents before their children
};

// A box mesh centred on its node: 24 corners (4 per face, each with the face's
// normal and UVs 0..repeat) and 12 triangles, counter-clockwise from outside.
struct BoxMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<float> uvs;  // u, v per corner
    std::vector<unsigned short> indices;
};
BoxMesh MakeBox(const Vec3& size, float uvRepeat);

// The file axes (Y up) of an engine vector: (x, z, -y).
Vec3 ToYUp(const Vec3& v);

// Table rows built field by field (aggregate rows leave most fields to their
// defaults, which the compiler's warnings would flag).
Material Textured(const char* name, const char* diffuse, Vec3 colour = {1, 1, 1});
Node Box(const std::string& path, Vec3 translation, Vec3 size, const char* material, float uvRepeat = 1.0f);
Node Group(const std::string& path, Vec3 translation = {});
Scene MakeScene(const char* name, SceneFormat format, std::vector<Material> materials, std::vector<Node> nodes);

// The name of a node's last path component and of its parent's path ("" at the top).
std::string LeafName(const std::string& path);
std::string ParentPath(const std::string& path);

}  // namespace modelgen
