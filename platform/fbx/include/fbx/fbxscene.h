#pragma once
// A scene: a root node whose children are the file's top-level nodes. The
// scene keeps the document it was built from and every object in it.

#include <memory>
#include <vector>

#include "fbx/fbxdocument.h"
#include "fbx/fbxobject.h"

class FbxNode;
class FbxMesh;
class FbxSurfaceMaterial;
class FbxTexture;

class FbxScene : public FbxObject {
public:
    static FbxScene* Create(FbxManager* manager, const char* name);

    FbxNode* GetRootNode() const { return m_root; }
    const fbxfile::Document& GetDocument() const { return m_document; }
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }

    // Replaces the content with the document's (a scene built in memory, or
    // what a file held). In memory a polygon may be empty or name a negative
    // control point, which GetPolygonVertex then answers as it is; anything
    // else the writer refuses (an index out of range, polygon sizes that do not
    // add up, a hierarchy too deep) is refused here too: false with the
    // reason, and the scene left empty.
    bool Fill(fbxfile::Document document, std::string* error = nullptr);
    void Clear();

private:
    FbxScene(FbxManager* manager, const char* name);
    ~FbxScene() override;
    FbxNode* AddNode(const fbxfile::Node& node, FbxNode* parent, int depth);

    fbxfile::Document m_document;
    FbxNode* m_root = nullptr;
    std::vector<std::unique_ptr<FbxNode>> m_nodes;
    std::vector<std::unique_ptr<FbxMesh>> m_meshes;
    std::vector<std::unique_ptr<FbxSurfaceMaterial>> m_materials;
    std::vector<std::unique_ptr<FbxTexture>> m_textures;
};
