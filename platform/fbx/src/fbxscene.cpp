/*
 * Builds a usable scene from a document. Fill checks the document, then creates textures,
 * materials and nodes in that order, because each stage stores pointers to objects of the one
 * before. Nodes are added from the root down, so transforms can be computed on the way and later
 * queries just return them. The scene owns all these objects; the links between them are plain
 * pointers that end with the next Clear or Fill.
 */
#include "fbx/fbxscene.h"

#include "fbx/fbxfiletexture.h"
#include "documentcheck.h"
#include "fbx/fbxmesh.h"
#include "fbx/fbxnode.h"
#include "fbx/fbxsurfacematerial.h"
#include "standardproperties.h"
#include "transformmath.h"

namespace {

// The rightmost factor acts on a point first. Pivots are subtracted before a step and added back
// after it: with scaling pivot x = 1 and scale 2, a point at x = 1 goes to 0, stays 0 and returns
// to 1. The transpose undoes the post-rotation, since the inverse of a rotation is its transpose.
// Only the middle rotation uses the node's own order.
FbxAMatrix LocalTransform(const fbxfile::Node& node) {
    using namespace fbxmath;
    auto translate = [](const FbxDouble3& v) { return Translate(v[0], v[1], v[2]); };
    auto untranslate = [](const FbxDouble3& v) { return Translate(-v[0], -v[1], -v[2]); };
    const Mat4 m = translate(node.translation) * translate(node.rotationOffset) * translate(node.rotationPivot) *
                   Rotate(node.preRotation[0], node.preRotation[1], node.preRotation[2], 0) *
                   Rotate(node.rotation[0], node.rotation[1], node.rotation[2], node.rotationOrder) *
                   Transpose(Rotate(node.postRotation[0], node.postRotation[1], node.postRotation[2], 0)) *
                   untranslate(node.rotationPivot) * translate(node.scalingOffset) * translate(node.scalingPivot) *
                   Scale(node.scaling[0], node.scaling[1], node.scaling[2]) * untranslate(node.scalingPivot);
    return ToAMatrix(m);
}

}  // namespace

FbxScene* FbxScene::Create(FbxManager* manager, const char* name) { return new FbxScene(manager, name); }

FbxScene::FbxScene(FbxManager* manager, const char* name) : FbxObject(manager, name ? name : "") { Clear(); }

FbxScene::~FbxScene() = default;

void FbxScene::Clear() {
    m_nodes.clear();
    m_meshes.clear();
    m_materials.clear();
    m_textures.clear();
    m_document = fbxfile::Document();
    // An empty scene still has a root, so m_root is valid after construction and after a failed
    // Fill.
    m_nodes.push_back(std::make_unique<FbxNode>("RootNode"));
    m_root = m_nodes.back().get();
}

bool FbxScene::Fill(fbxfile::Document document, std::string* error) {
    // Runs before the check, so a rejected document leaves an empty scene and not the former one.
    Clear();
    const std::string problem = fbxfile::CheckDocument(document, true);
    if (!problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    m_document = std::move(document);

    for (const fbxfile::Texture& texture : m_document.textures) {
        if (texture.isFile) {
            m_textures.push_back(
                std::make_unique<FbxFileTexture>(texture.name, texture.fileName, texture.relativeFileName));
        } else {
            m_textures.push_back(std::make_unique<FbxTexture>(texture.name));
        }
    }
    for (const fbxfile::Material& material : m_document.materials) {
        std::vector<FbxPropertyData> properties;
        // Finds a property by name or appends an empty one. The reference may dangle after the
        // next call, as appending can move the vector, so it is used at once.
        auto find = [&](const std::string& name) -> FbxPropertyData& {
            for (FbxPropertyData& property : properties) {
                if (property.name == name) return property;
            }
            properties.push_back(FbxPropertyData{name, {}, {}});
            return properties.back();
        };
        for (const fbxfile::Property& standard : fbxfile::StandardProperties(material.shadingModel)) {
            find(standard.name).values = standard.values;
        }
        // Comes after the standard values so that the material's own ones replace them; of two
        // properties with the same name, the later wins.
        for (const fbxfile::Property& property : material.properties) find(property.name).values = property.values;
        for (const fbxfile::TextureLink& link : material.textures) {
            // A link may name a property that has no values; find then creates it with just the
            // texture as source.
            find(link.property).sources.push_back(m_textures[link.texture].get());
        }
        m_materials.push_back(std::make_unique<FbxSurfaceMaterial>(material.name, std::move(properties)));
    }
    for (const fbxfile::Node& node : m_document.roots) AddNode(node, m_root, 1);
    return true;
}

// Adds a node and its subtree, parents first. Pointers to nodes stay valid while m_nodes grows,
// because the vector moves the unique_ptrs and not the nodes.
FbxNode* FbxScene::AddNode(const fbxfile::Node& source, FbxNode* parent, int depth) {
    m_nodes.push_back(std::make_unique<FbxNode>(source.name));
    FbxNode* node = m_nodes.back().get();
    node->m_parent = parent;
    parent->m_children.push_back(node);
    node->m_local = LocalTransform(source);
    // Needs the parent's global transform to be final, hence the top-down order. The local
    // transform acts first, then the parent's.
    node->m_global = parent->m_global * node->m_local;
    for (int slot : source.materials) node->m_materials.push_back(m_materials[slot].get());
    if (source.mesh >= 0) {
        // Each node gets its own FbxMesh, so a document mesh used by two nodes appears twice in
        // m_meshes.
        m_meshes.push_back(std::make_unique<FbxMesh>(m_document.meshes[source.mesh], node));
        node->m_mesh = m_meshes.back().get();
    }
    for (const fbxfile::Node& child : source.children) AddNode(child, node, depth + 1);
    return node;
}

// The arguments have no effect: the transform was fixed when the node was added and does not vary
// with time.
const FbxAMatrix& FbxNode::EvaluateGlobalTransform(FbxTime, EPivotSet, bool, bool) const { return m_global; }

const FbxAMatrix& FbxNode::EvaluateLocalTransform(FbxTime, EPivotSet, bool, bool) const { return m_local; }

// The match is exact and case-sensitive; a null or unknown name gives a default-constructed
// property.
FbxProperty FbxSurfaceMaterial::FindProperty(const char* name) const {
    if (!name) return FbxProperty();
    for (const FbxPropertyData& property : m_properties) {
        if (property.name == name) return FbxProperty(&property);
    }
    return FbxProperty();
}
