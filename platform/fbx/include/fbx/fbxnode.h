#pragma once
// A node of the scene: its name as authored, its mesh attribute, its material
// slots and children in file order, and its global transform.

#include <vector>

#include "fbx/fbxamatrix.h"
#include "fbx/fbxobject.h"
#include "fbx/fbxsurfacematerial.h"
#include "fbx/fbxtime.h"

class FbxMesh;

class FbxNode : public FbxObject {
public:
    enum EPivotSet { eSourcePivot, eDestinationPivot };

    explicit FbxNode(const std::string& name) : FbxObject(nullptr, name, true) {}

    FbxMesh* GetMesh() const { return m_mesh; }
    FbxNode* GetParent() const { return m_parent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    FbxNode* GetChild(int index) const {
        return index >= 0 && index < GetChildCount() ? m_children[index] : nullptr;
    }

    int GetMaterialCount() const { return static_cast<int>(m_materials.size()); }
    FbxSurfaceMaterial* GetMaterial(int index) const {
        return index >= 0 && index < GetMaterialCount() ? m_materials[index] : nullptr;
    }
    // Connected objects of a type: the material slots, in order.
    template <class T>
    int GetSrcObjectCount() const {
        int count = 0;
        for (FbxSurfaceMaterial* material : m_materials) count += dynamic_cast<T*>(material) != nullptr;
        return count;
    }
    template <class T>
    T* GetSrcObject(int index = 0) const {
        for (FbxSurfaceMaterial* material : m_materials) {
            if (T* object = dynamic_cast<T*>(material); object && index-- == 0) return object;
        }
        return nullptr;
    }

    // The node's transform in the scene (its parents' applied). The scene holds
    // no animation: every time gives the same answer.
    const FbxAMatrix& EvaluateGlobalTransform(FbxTime time = FBXSDK_TIME_INFINITE, EPivotSet pivotSet = eSourcePivot,
                                              bool applyTarget = false, bool forceEval = false) const;
    const FbxAMatrix& EvaluateLocalTransform(FbxTime time = FBXSDK_TIME_INFINITE, EPivotSet pivotSet = eSourcePivot,
                                             bool applyTarget = false, bool forceEval = false) const;

private:
    friend class FbxScene;
    FbxMesh* m_mesh = nullptr;
    FbxNode* m_parent = nullptr;
    std::vector<FbxNode*> m_children;
    std::vector<FbxSurfaceMaterial*> m_materials;
    FbxAMatrix m_local;
    FbxAMatrix m_global;
};
