#pragma once
// The mesh attribute of a node: control points, polygons in file order, and
// layers of per-vertex data. Each node has its own FbxMesh object, so
// GetNode(0) is the node it was reached from even when nodes share geometry.

#include <memory>
#include <vector>

#include "fbx/fbxlayer.h"
#include "fbx/fbxlayerelement.h"
#include "fbx/fbxobject.h"
#include "fbx/fbxvector.h"

namespace fbxfile {
struct Mesh;
}
class FbxNode;

class FbxMesh : public FbxObject {
public:
    FbxMesh(const fbxfile::Mesh& mesh, FbxNode* node);
    ~FbxMesh() override;

    FbxVector4* GetControlPoints() const;
    int GetControlPointsCount() const;

    int GetPolygonCount() const { return static_cast<int>(m_polygonStarts.size()); }
    int GetPolygonVertexCount() const;            // polygon vertices of all polygons
    int GetPolygonSize(int polygon) const;        // -1 for a polygon that does not exist
    int GetPolygonVertex(int polygon, int position) const;  // control point, -1 when out of range
    int GetPolygonVertexIndex(int polygon) const; // first polygon vertex of the polygon, -1 when out of range

    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    FbxLayer* GetLayer(int index) const;

    int GetElementNormalCount() const;
    const FbxLayerElementNormal* GetElementNormal(int index = 0) const;
    int GetElementTangentCount() const;
    const FbxLayerElementTangent* GetElementTangent(int index = 0) const;
    int GetElementBinormalCount() const;
    const FbxLayerElementBinormal* GetElementBinormal(int index = 0) const;
    int GetElementUVCount() const;
    const FbxLayerElementUV* GetElementUV(int index = 0) const;
    const FbxLayerElementUV* GetElementUV(const char* uvSetName) const;
    int GetElementMaterialCount() const;
    const FbxLayerElementMaterial* GetElementMaterial(int index = 0) const;

    // The coordinate of a polygon vertex in the named UV set. False with
    // unmapped set when the set does not exist or the vertex has no
    // coordinate in it (an index of -1 or past the data).
    bool GetPolygonVertexUV(int polygon, int position, const char* uvSetName, FbxVector2& uv, bool& unmapped) const;

    int GetNodeCount() const { return m_node ? 1 : 0; }
    FbxNode* GetNode(int index = 0) const { return index == 0 ? m_node : nullptr; }

private:
    FbxLayer& LayerAt(size_t index);

    const fbxfile::Mesh& m_mesh;
    FbxNode* m_node;
    std::vector<int> m_polygonStarts;
    std::vector<std::unique_ptr<FbxLayer>> m_layers;
};
