#pragma once
// The content of an FBX file as plain data: what our writer writes, what our
// reader returns, and what an SDK scene is built from (FbxScene::Fill).
//
// Structure stands for the file's connections: a node's children and material
// slots are in connection order, a mesh or material is shared by index.
// Layer element i of each kind (normals[i], uvs[i], ...) belongs to layer i.

#include <initializer_list>
#include <string>
#include <vector>

#include "fbx/fbxlayerelement.h"
#include "fbx/fbxvector.h"

namespace fbxfile {

template <class T>
struct LayerElement {
    std::string name{};  // the UV set name for texture coordinates, e.g. "map1"
    FbxLayerElement::EMappingMode mapping = FbxLayerElement::eByPolygonVertex;
    FbxLayerElement::EReferenceMode reference = FbxLayerElement::eDirect;
    std::vector<T> direct{};
    std::vector<int> index{};  // used with index-to-direct reference

    bool operator==(const LayerElement&) const = default;
};

struct MaterialElement {
    FbxLayerElement::EMappingMode mapping = FbxLayerElement::eByPolygon;  // or eAllSame
    std::vector<int> index{};  // a material slot of the node per polygon (one for all same)

    bool operator==(const MaterialElement&) const = default;
};

struct Mesh {
    std::string name{};
    std::vector<FbxVector4> controlPoints{};  // x, y, z used
    std::vector<int> polygonSizes{};          // vertices of each polygon, in order
    std::vector<int> polygonVertices{};       // control-point indices, all polygons in a row
    std::vector<LayerElement<FbxVector4>> normals{};
    std::vector<LayerElement<FbxVector4>> tangents{};
    std::vector<LayerElement<FbxVector4>> binormals{};
    std::vector<LayerElement<FbxVector2>> uvs{};
    std::vector<MaterialElement> materials{};

    void AddPolygon(std::initializer_list<int> vertices) {
        polygonSizes.push_back(static_cast<int>(vertices.size()));
        polygonVertices.insert(polygonVertices.end(), vertices);
    }

    bool operator==(const Mesh&) const = default;
};

// A named property of a material with its numbers, e.g. "DiffuseColor" 0.8 0.8 0.8.
struct Property {
    std::string name{};
    std::vector<double> values{};

    bool operator==(const Property&) const = default;
};

struct Texture {
    std::string name{};
    std::string fileName{};          // absolute path
    std::string relativeFileName{};
    bool isFile = true;            // false: a procedural or layered texture (no file)

    bool operator==(const Texture&) const = default;
};

// A texture connected to a material property (a channel).
struct TextureLink {
    std::string property{};  // e.g. "DiffuseColor", "NormalMap", "TransparentColor"
    int texture = -1;      // index into Document::textures

    bool operator==(const TextureLink&) const = default;
};

struct Material {
    std::string name{};
    // "phong" or "lambert" give the material those models' standard properties
    // (FindProperty finds them); anything else only what is listed below.
    std::string shadingModel = "phong";
    std::vector<Property> properties{};
    std::vector<TextureLink> textures{};  // in connection order

    bool operator==(const Material&) const = default;
};

struct Node {
    std::string name{};
    FbxDouble3 translation{};
    FbxDouble3 rotation{};                // Euler degrees, in rotationOrder
    FbxDouble3 scaling{1.0, 1.0, 1.0};
    FbxDouble3 preRotation{};             // Euler degrees, X then Y then Z
    FbxDouble3 postRotation{};
    FbxDouble3 rotationOffset{};
    FbxDouble3 rotationPivot{};
    FbxDouble3 scalingOffset{};
    FbxDouble3 scalingPivot{};
    int rotationOrder = 0;              // 0 XYZ, 1 XZY, 2 YZX, 3 YXZ, 4 ZXY, 5 ZYX (first letter first)
    int mesh = -1;                      // index into Document::meshes, or none
    std::vector<int> materials{};         // material slots: indices into Document::materials
    std::vector<Node> children{};

    bool operator==(const Node&) const = default;
};

struct Document {
    std::vector<Node> roots{};  // the children of the scene's root node
    std::vector<Mesh> meshes{};
    std::vector<Material> materials{};
    std::vector<Texture> textures{};
    int upAxis = 1;                 // 0 X, 1 Y, 2 Z
    double unitScaleFactor = 1.0;   // centimetres per unit
    std::string creator{};

    bool operator==(const Document&) const = default;
};

// Deepest node hierarchy the reader accepts and the writer writes.
inline constexpr int kMaxNodeDepth = 256;

}  // namespace fbxfile
