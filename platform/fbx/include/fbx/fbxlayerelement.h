#pragma once
// Per-mesh data (normals, tangents, binormals, texture coordinates, material
// indices) with how it maps onto the mesh and how it is referenced.
//
// Reading past the end of an array gives a zero value rather than faulting,
// so a short array in a file cannot make a reader run off its data.

#include <string>
#include <vector>

#include "fbx/fbxvector.h"

class FbxLayerElement {
public:
    enum EMappingMode { eNone, eByControlPoint, eByPolygonVertex, eByPolygon, eByEdge, eAllSame };
    enum EReferenceMode { eDirect, eIndex, eIndexToDirect };

    EMappingMode GetMappingMode() const { return m_mapping; }
    EReferenceMode GetReferenceMode() const { return m_reference; }
    const char* GetName() const { return m_name.c_str(); }

protected:
    FbxLayerElement(const std::string& name, EMappingMode mapping, EReferenceMode reference)
        : m_name(name), m_mapping(mapping), m_reference(reference) {}

private:
    std::string m_name;
    EMappingMode m_mapping;
    EReferenceMode m_reference;
};

template <class T>
class FbxLayerElementArrayTemplate {
public:
    explicit FbxLayerElementArrayTemplate(const std::vector<T>* data = nullptr) : m_data(data) {}
    int GetCount() const { return m_data ? static_cast<int>(m_data->size()) : 0; }
    T GetAt(int index) const {
        if (!m_data || index < 0 || index >= GetCount()) return T();
        return (*m_data)[index];
    }
    T operator[](int index) const { return GetAt(index); }

private:
    const std::vector<T>* m_data;
};

template <class T>
class FbxLayerElementTemplate : public FbxLayerElement {
public:
    FbxLayerElementTemplate(const std::string& name, EMappingMode mapping, EReferenceMode reference,
                            const std::vector<T>* direct, const std::vector<int>* index)
        : FbxLayerElement(name, mapping, reference), m_direct(direct), m_index(index) {}

    const FbxLayerElementArrayTemplate<T>& GetDirectArray() const { return m_direct; }
    const FbxLayerElementArrayTemplate<int>& GetIndexArray() const { return m_index; }

private:
    FbxLayerElementArrayTemplate<T> m_direct;
    FbxLayerElementArrayTemplate<int> m_index;
};

using FbxLayerElementNormal = FbxLayerElementTemplate<FbxVector4>;
using FbxLayerElementTangent = FbxLayerElementTemplate<FbxVector4>;
using FbxLayerElementBinormal = FbxLayerElementTemplate<FbxVector4>;
using FbxLayerElementUV = FbxLayerElementTemplate<FbxVector2>;
using FbxGeometryElementNormal = FbxLayerElementNormal;
using FbxGeometryElementTangent = FbxLayerElementTangent;
using FbxGeometryElementBinormal = FbxLayerElementBinormal;
using FbxGeometryElementUV = FbxLayerElementUV;

// Material slot of each polygon (by polygon), or one slot for all (all same):
// only the index array carries data.
class FbxLayerElementMaterial : public FbxLayerElement {
public:
    FbxLayerElementMaterial(const std::string& name, EMappingMode mapping, EReferenceMode reference,
                            const std::vector<int>* index)
        : FbxLayerElement(name, mapping, reference), m_index(index) {}

    const FbxLayerElementArrayTemplate<int>& GetIndexArray() const { return m_index; }

private:
    FbxLayerElementArrayTemplate<int> m_index;
};
using FbxGeometryElementMaterial = FbxLayerElementMaterial;
