/*
 * Converts an imported scene into the FBX document by walking the node tree from the root.
 * BuildDocument folds the up-axis turn and the root's transform into the top-level nodes, and
 * Builder then adds nodes recursively, merging a node's meshes into one and adding materials and
 * textures when a mesh first uses them. Nodes refer to meshes, and materials to textures, by index
 * into the document's lists, so entries are appended and must not be reordered or removed.
 */
#include "scenedocument.h"

#include <assimp/material.h>
#include <assimp/metadata.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace MayaStandIn {
namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Column-vector 4 x 4 matrix of doubles, m[row][column].
struct Matrix {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // With column vectors, a * b applies b first and then a, which fixes the order in which a
    // parent and its child are multiplied.
    Matrix operator*(const Matrix& o) const {
        Matrix r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = 0.0;
                for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
            }
        return r;
    }
};

Matrix FromAssimp(const aiMatrix4x4& a) {
    // a[0] points at the first of 16 floats stored row by row, so values[3], values[7] and
    // values[11] are the translation and land in column 3.
    const float* values = a[0];
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = values[i * 4 + j];
    return r;
}

// A turn about X taking the scene's up axis to the file's.
Matrix UpAxisTurn(const aiScene& scene, int upAxis) {
    // A missing UpAxis entry leaves the 1, and a value other than 2 is also treated as Y-up.
    int32_t sceneUp = 1;
    if (scene.mMetaData) scene.mMetaData->Get("UpAxis", sceneUp);
    if (sceneUp != 2) sceneUp = 1;
    Matrix turn;
    if (sceneUp == upAxis) return turn;
    const double sign = upAxis == 2 ? 1.0 : -1.0;  // Y to Z: (x, y, z) -> (x, -z, y)
    turn.m[1][1] = 0.0;
    turn.m[1][2] = -sign;
    turn.m[2][1] = sign;
    turn.m[2][2] = 0.0;
    return turn;
}

// Translation, Euler angles (degrees, X applied first, then Y, then Z) and
// scaling of an affine matrix; shear is lost.
void Decompose(const Matrix& matrix, fbxfile::Node& node) {
    double column[3][3];
    double scale[3];
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) column[c][r] = matrix.m[r][c];
        scale[c] = std::sqrt(column[c][0] * column[c][0] + column[c][1] * column[c][1] + column[c][2] * column[c][2]);
    }
    const double determinant = column[0][0] * (column[1][1] * column[2][2] - column[2][1] * column[1][2]) -
                               column[1][0] * (column[0][1] * column[2][2] - column[2][1] * column[0][2]) +
                               column[2][0] * (column[0][1] * column[1][2] - column[1][1] * column[0][2]);
    // A mirrored matrix has a negative determinant, which no rotation can give, so the mirroring
    // is put into the X scale. A matrix mirrored in Z, diag(1, 1, -1), becomes scale (-1, 1, 1)
    // with half turns about X and Z.
    if (determinant < 0.0) scale[0] = -scale[0];
    double r[3][3];  // rotation, r[row][column]
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r[row][c] = scale[c] != 0.0 ? column[c][row] / scale[c] : (row == c);

    // R = Rz * Ry * Rx
    const double sinY = std::clamp(-r[2][0], -1.0, 1.0);
    const double y = std::asin(sinY);
    double x = 0.0;
    double z = 0.0;
    // r[2][0] is -sin y, and the four entries read in this branch carry a factor cos y. Near y =
    // 90 or -90 degrees that factor vanishes and X and Z turn about the same axis, so Z stays 0
    // and X takes the whole turn.
    if (std::abs(sinY) < 1.0 - 1e-12) {
        x = std::atan2(r[2][1], r[2][2]);
        z = std::atan2(r[1][0], r[0][0]);
    } else {
        x = std::atan2(-r[1][2], r[1][1]);
    }
    node.translation = FbxDouble3(matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]);
    node.rotation = FbxDouble3(x * kDegrees, y * kDegrees, z * kDegrees);
    node.scaling = FbxDouble3(scale[0], scale[1], scale[2]);
    node.rotationOrder = 0;
}

std::string AbsoluteTextureName(std::string name, const std::string& sceneFolder) {
    std::replace(name.begin(), name.end(), '\\', '/');
    // A Windows drive path is not absolute to a POSIX std::filesystem, so it is recognised here
    // and kept: "C:\tex\a.png" becomes "C:/tex/a.png". With the scene in /work/scenes,
    // "..\tex\a.png" becomes "/work/tex/a.png".
    const bool drive = name.size() >= 2 && name[1] == ':';
    std::filesystem::path path(name);
    if (!path.is_absolute() && !drive) path = std::filesystem::path(sceneFolder) / path;
    return path.lexically_normal().generic_string();
}

struct Channel {
    aiTextureType type;
    const char* property;
};

// Texture kinds carried over, each with the FBX material property it connects to; kinds not listed
// are left out. The order here is the order in which a material's textures are added.
const Channel kChannels[] = {
    {aiTextureType_DIFFUSE, "DiffuseColor"},      {aiTextureType_AMBIENT, "AmbientColor"},
    {aiTextureType_SPECULAR, "SpecularColor"},    {aiTextureType_NORMALS, "NormalMap"},
    {aiTextureType_OPACITY, "TransparentColor"},  {aiTextureType_EMISSIVE, "EmissiveColor"},
    {aiTextureType_HEIGHT, "Bump"},               {aiTextureType_SHININESS, "ShininessExponent"},
};

class Builder {
public:
    Builder(const aiScene& scene, const std::string& sceneFolder) : m_scene(scene), m_folder(sceneFolder) {}

    fbxfile::Node BuildNode(const aiNode& source, const Matrix& parentTurn) {
        fbxfile::Node node;
        node.name = source.mName.C_Str();
        Decompose(parentTurn * FromAssimp(source.mTransformation), node);
        if (source.mNumMeshes > 0)
            node.mesh = BuildMesh(source.mName.C_Str(), source.mMeshes, source.mNumMeshes, node.materials);
        for (unsigned i = 0; i < source.mNumChildren; ++i) {
            // The turn belongs to the node handed in by BuildDocument; its children inherit it
            // through the hierarchy, so they start from the identity.
            if (source.mChildren[i]) node.children.push_back(BuildNode(*source.mChildren[i], Matrix()));
        }
        return node;
    }

    fbxfile::Document& Document() { return m_document; }

    // One FBX mesh of the scene's meshes; the node's material slots are added.
    int BuildMesh(const std::string& nodeName, const unsigned* indices, unsigned count, std::vector<int>& slots) {
        // Indices out of range and null meshes are dropped. With none left, an empty mesh named
        // after the node is still added.
        std::vector<const aiMesh*> meshes;
        for (unsigned i = 0; i < count; ++i) {
            if (indices[i] < m_scene.mNumMeshes && m_scene.mMeshes[indices[i]]) meshes.push_back(m_scene.mMeshes[indices[i]]);
        }
        bool hasNormals = false, hasTangents = false;
        unsigned uvChannels = 0;
        for (const aiMesh* mesh : meshes) {
            hasNormals |= mesh->HasNormals();
            hasTangents |= mesh->HasTangentsAndBitangents();
            // The highest channel in use sets the count: channels 0 and 2 give three UV sets, the
            // middle one filled with zeros.
            for (unsigned c = 0; c < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++c)
                if (mesh->HasTextureCoords(c)) uvChannels = std::max(uvChannels, c + 1);
        }

        fbxfile::Mesh out;
        out.name = meshes.empty() || meshes.front()->mName.length == 0 ? nodeName : meshes.front()->mName.C_Str();
        fbxfile::LayerElement<FbxVector4> normals, tangents, binormals;
        std::vector<fbxfile::LayerElement<FbxVector2>> uvs(uvChannels);
        for (unsigned c = 0; c < uvChannels; ++c) {
            uvs[c].name = "map" + std::to_string(c + 1);
            uvs[c].reference = FbxLayerElement::eIndexToDirect;
        }
        fbxfile::MaterialElement materials;
        std::vector<int> polygonSlots;

        for (const aiMesh* mesh : meshes) {
            // Meshes are joined by shifting their vertex numbers: after a mesh of 4 vertices,
            // vertex 2 of the next is control point 6.
            const int base = static_cast<int>(out.controlPoints.size());
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D& p = mesh->mVertices[v];
                out.controlPoints.emplace_back(p.x, p.y, p.z, 1.0);
                for (unsigned c = 0; c < uvChannels; ++c) {
                    // Each control point gets one entry in each UV set, zero where this mesh lacks
                    // the channel, so a control point number also works as UV index.
                    const aiVector3D uv = mesh->HasTextureCoords(c) ? mesh->mTextureCoords[c][v] : aiVector3D();
                    uvs[c].direct.emplace_back(uv.x, uv.y);
                }
            }
            const int slot = SlotOf(mesh->mMaterialIndex, slots);
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices < 3) continue;  // points and lines are no polygons
                bool inRange = true;
                // A face is checked whole before anything is appended; sizes, slots and vertices
                // therefore stay in step.
                for (unsigned k = 0; k < face.mNumIndices; ++k) inRange &= face.mIndices[k] < mesh->mNumVertices;
                if (!inRange) continue;
                out.polygonSizes.push_back(static_cast<int>(face.mNumIndices));
                polygonSlots.push_back(slot);
                for (unsigned k = 0; k < face.mNumIndices; ++k) {
                    const unsigned v = face.mIndices[k];
                    out.polygonVertices.push_back(base + static_cast<int>(v));
                    // One mesh with normals is enough to fill the layer for all of them; Vector
                    // gives zeros for a mesh without, so the count still matches the polygon
                    // vertices.
                    if (hasNormals) normals.direct.push_back(Vector(mesh->mNormals, v));
                    if (hasTangents) {
                        tangents.direct.push_back(Vector(mesh->mTangents, v));
                        binormals.direct.push_back(Vector(mesh->mBitangents, v));
                    }
                    for (auto& uv : uvs) uv.index.push_back(base + static_cast<int>(v));
                }
            }
        }
        if (hasNormals) out.normals.push_back(std::move(normals));
        if (hasTangents) {
            out.tangents.push_back(std::move(tangents));
            out.binormals.push_back(std::move(binormals));
        }
        out.uvs = std::move(uvs);
        if (!slots.empty()) {
            // One material covers the mesh with a single index 0. With more, the list has one slot
            // per polygon, in the order of polygonSizes.
            if (slots.size() == 1) {
                materials.mapping = FbxLayerElement::eAllSame;
                materials.index = {0};
            } else {
                materials.mapping = FbxLayerElement::eByPolygon;
                materials.index = std::move(polygonSlots);
            }
            out.materials.push_back(std::move(materials));
        }
        m_document.meshes.push_back(std::move(out));
        return static_cast<int>(m_document.meshes.size()) - 1;
    }

private:

    static FbxVector4 Vector(const aiVector3D* values, unsigned v) {
        if (!values) return FbxVector4(0.0, 0.0, 0.0, 0.0);
        return FbxVector4(values[v].x, values[v].y, values[v].z, 0.0);
    }

    // The node's slot of a scene material, added on first use.
    int SlotOf(unsigned sceneMaterial, std::vector<int>& slots) {
        const int material = MaterialOf(sceneMaterial);
        if (material < 0) return 0;
        auto found = std::find(slots.begin(), slots.end(), material);
        if (found != slots.end()) return static_cast<int>(found - slots.begin());
        slots.push_back(material);
        return static_cast<int>(slots.size()) - 1;
    }

    int MaterialOf(unsigned sceneMaterial) {
        if (sceneMaterial >= m_scene.mNumMaterials || !m_scene.mMaterials[sceneMaterial]) return -1;
        // A scene material is converted once and shared by the nodes that use it; slots are per
        // node, while this index is for the whole document.
        auto known = m_materials.find(sceneMaterial);
        if (known != m_materials.end()) return known->second;
        const aiMaterial& source = *m_scene.mMaterials[sceneMaterial];
        fbxfile::Material material;
        material.name = source.GetName().C_Str();
        AddColour(source, material, "DiffuseColor", AI_MATKEY_COLOR_DIFFUSE);
        AddColour(source, material, "AmbientColor", AI_MATKEY_COLOR_AMBIENT);
        AddColour(source, material, "SpecularColor", AI_MATKEY_COLOR_SPECULAR);
        AddColour(source, material, "EmissiveColor", AI_MATKEY_COLOR_EMISSIVE);
        for (const Channel& channel : kChannels) {
            const unsigned count = source.GetTextureCount(channel.type);
            for (unsigned i = 0; i < count; ++i) {
                aiString path;
                if (source.GetTexture(channel.type, i, &path) != AI_SUCCESS || path.length == 0) continue;
                const std::string written = path.C_Str();
                if (written[0] == '*') continue;  // embedded in the scene: no file
                fbxfile::Texture texture;
                texture.fileName = AbsoluteTextureName(written, m_folder);
                texture.relativeFileName = written;
                texture.name = std::filesystem::path(texture.fileName).stem().string();
                m_document.textures.push_back(std::move(texture));
                material.textures.push_back({channel.property, static_cast<int>(m_document.textures.size()) - 1});
            }
        }
        m_document.materials.push_back(std::move(material));
        const int index = static_cast<int>(m_document.materials.size()) - 1;
        m_materials[sceneMaterial] = index;
        return index;
    }

    // The AI_MATKEY macros expand to key, type and index, which fill the last three parameters. A
    // colour the scene does not give is left out.
    static void AddColour(const aiMaterial& source, fbxfile::Material& material, const char* name, const char* key,
                          unsigned type, unsigned index) {
        aiColor3D colour;
        if (source.Get(key, type, index, colour) == AI_SUCCESS) material.properties.push_back({name, {colour.r, colour.g, colour.b}});
    }

    const aiScene& m_scene;
    std::string m_folder;
    fbxfile::Document m_document;
    std::map<unsigned, int> m_materials;
};

}  // namespace

fbxfile::Document BuildDocument(const aiScene& scene, int upAxis, const std::string& sceneFolder,
                                const std::string& rootMeshName) {
    Builder builder(scene, sceneFolder);
    fbxfile::Document& document = builder.Document();
    document.upAxis = upAxis;
    if (!scene.mRootNode) return std::move(document);
    const aiNode& root = *scene.mRootNode;
    // The turn is on the left, so it acts after the root's own transform.
    const Matrix top = UpAxisTurn(scene, upAxis) * FromAssimp(root.mTransformation);
    if (root.mNumMeshes > 0) {
        // This node becomes a sibling of the root's children, not their parent; both get top, so
        // the root's transform is not applied twice.
        fbxfile::Node node;
        node.name = rootMeshName;
        Decompose(top, node);
        node.mesh = builder.BuildMesh(rootMeshName, root.mMeshes, root.mNumMeshes, node.materials);
        document.roots.push_back(std::move(node));
    }
    for (unsigned i = 0; i < root.mNumChildren; ++i) {
        if (root.mChildren[i]) document.roots.push_back(builder.BuildNode(*root.mChildren[i], top));
    }
    // document refers to the builder's member, so a plain return would copy it.
    return std::move(document);
}

}  // namespace MayaStandIn
