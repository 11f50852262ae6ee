#pragma once
// One layer of a mesh: at most one element of each kind. An absent element is null.

#include <memory>

#include "fbx/fbxlayerelement.h"

class FbxLayer {
public:
    const FbxLayerElementNormal* GetNormals() const { return m_normals.get(); }
    const FbxLayerElementTangent* GetTangents() const { return m_tangents.get(); }
    const FbxLayerElementBinormal* GetBinormals() const { return m_binormals.get(); }
    const FbxLayerElementUV* GetUVs() const { return m_uvs.get(); }
    const FbxLayerElementMaterial* GetMaterials() const { return m_materials.get(); }

private:
    friend class FbxMesh;
    std::unique_ptr<FbxLayerElementNormal> m_normals;
    std::unique_ptr<FbxLayerElementTangent> m_tangents;
    std::unique_ptr<FbxLayerElementBinormal> m_binormals;
    std::unique_ptr<FbxLayerElementUV> m_uvs;
    std::unique_ptr<FbxLayerElementMaterial> m_materials;
};
