/*
 * Gives read access to one mesh as polygons, control points and layers. The constructor works out
 * where each polygon starts in the flat vertex list and spreads the elements over layers, the i-th
 * of each kind going to layer i. Lookups then go from polygon and position to a flat index, and
 * from there through an element's mapping and reference modes to a value. Polygon lookups answer
 * -1 for a bad index, element lookups nullptr for one beyond the layers.
 */
#include "fbx/fbxmesh.h"

#include <cstring>

#include "fbx/fbxdocument.h"

namespace {

template <class T>
std::unique_ptr<FbxLayerElementTemplate<T>> MakeElement(const fbxfile::LayerElement<T>& element) {
    return std::make_unique<FbxLayerElementTemplate<T>>(element.name, element.mapping, element.reference,
                                                        &element.direct, &element.index);
}

// Works for all five kinds because element i is stored in layer i; the member pointer picks the
// kind.
template <class Element>
const Element* ElementAt(const std::vector<std::unique_ptr<FbxLayer>>& layers, int index,
                         const Element* (FbxLayer::*get)() const) {
    if (index < 0 || index >= static_cast<int>(layers.size())) return nullptr;
    return (layers[index].get()->*get)();
}

}  // namespace

// Created as scene-owned with no manager, so Destroy does nothing and the scene's unique_ptr frees
// it.
FbxMesh::FbxMesh(const fbxfile::Mesh& mesh, FbxNode* node)
    : FbxObject(nullptr, mesh.name, true), m_mesh(mesh), m_node(node) {
    int start = 0;
    m_polygonStarts.reserve(mesh.polygonSizes.size());
    // Running sum of the sizes: polygons of 3, 4 and 3 vertices start at 0, 3 and 7.
    for (int size : mesh.polygonSizes) {
        m_polygonStarts.push_back(start);
        start += size;
    }
    for (size_t i = 0; i < mesh.normals.size(); ++i) LayerAt(i).m_normals = MakeElement(mesh.normals[i]);
    for (size_t i = 0; i < mesh.tangents.size(); ++i) LayerAt(i).m_tangents = MakeElement(mesh.tangents[i]);
    for (size_t i = 0; i < mesh.binormals.size(); ++i) LayerAt(i).m_binormals = MakeElement(mesh.binormals[i]);
    for (size_t i = 0; i < mesh.uvs.size(); ++i) LayerAt(i).m_uvs = MakeElement(mesh.uvs[i]);
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        LayerAt(i).m_materials = std::make_unique<FbxLayerElementMaterial>(
            "", mesh.materials[i].mapping, FbxLayerElement::eIndexToDirect, &mesh.materials[i].index);
    }
}

FbxMesh::~FbxMesh() = default;

// Adds layers up to index on demand, so kinds with different counts share them: one normal set and
// two UV sets make two layers. The returned reference survives later growth because each layer has
// its own heap allocation.
FbxLayer& FbxMesh::LayerAt(size_t index) {
    while (m_layers.size() <= index) m_layers.push_back(std::make_unique<FbxLayer>());
    return *m_layers[index];
}

FbxVector4* FbxMesh::GetControlPoints() const {
    // The cast lets a const method return a writable pointer; it leads straight into the mesh's
    // own array, so writes through it change the mesh.
    return m_mesh.controlPoints.empty() ? nullptr : const_cast<FbxVector4*>(m_mesh.controlPoints.data());
}

int FbxMesh::GetControlPointsCount() const { return static_cast<int>(m_mesh.controlPoints.size()); }

int FbxMesh::GetPolygonVertexCount() const { return static_cast<int>(m_mesh.polygonVertices.size()); }

int FbxMesh::GetPolygonSize(int polygon) const {
    if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
    return m_mesh.polygonSizes[polygon];
}

// Returns the polygon's first place in the flat vertex list, not a control point index.
int FbxMesh::GetPolygonVertexIndex(int polygon) const {
    if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
    return m_polygonStarts[polygon];
}

int FbxMesh::GetPolygonVertex(int polygon, int position) const {
    const int size = GetPolygonSize(polygon);
    // A bad polygon gives size -1, which no position can be below, so this one test covers both
    // arguments.
    if (position < 0 || position >= size) return -1;
    const size_t at = static_cast<size_t>(m_polygonStarts[polygon]) + position;
    // Covers sizes that add up to more than the vertex list holds.
    return at < m_mesh.polygonVertices.size() ? m_mesh.polygonVertices[at] : -1;
}

FbxLayer* FbxMesh::GetLayer(int index) const {
    return index >= 0 && index < GetLayerCount() ? m_layers[index].get() : nullptr;
}

int FbxMesh::GetElementNormalCount() const { return static_cast<int>(m_mesh.normals.size()); }
const FbxLayerElementNormal* FbxMesh::GetElementNormal(int index) const {
    return ElementAt(m_layers, index, &FbxLayer::GetNormals);
}
int FbxMesh::GetElementTangentCount() const { return static_cast<int>(m_mesh.tangents.size()); }
const FbxLayerElementTangent* FbxMesh::GetElementTangent(int index) const {
    return ElementAt(m_layers, index, &FbxLayer::GetTangents);
}
int FbxMesh::GetElementBinormalCount() const { return static_cast<int>(m_mesh.binormals.size()); }
const FbxLayerElementBinormal* FbxMesh::GetElementBinormal(int index) const {
    return ElementAt(m_layers, index, &FbxLayer::GetBinormals);
}
int FbxMesh::GetElementUVCount() const { return static_cast<int>(m_mesh.uvs.size()); }
const FbxLayerElementUV* FbxMesh::GetElementUV(int index) const {
    return ElementAt(m_layers, index, &FbxLayer::GetUVs);
}
// A null name selects the first set. If several sets share a name, the one in the lowest layer is
// returned.
const FbxLayerElementUV* FbxMesh::GetElementUV(const char* uvSetName) const {
    if (!uvSetName) return GetElementUV(0);
    for (const auto& layer : m_layers) {
        const FbxLayerElementUV* uvs = layer->GetUVs();
        if (uvs && std::strcmp(uvs->GetName(), uvSetName) == 0) return uvs;
    }
    return nullptr;
}
int FbxMesh::GetElementMaterialCount() const { return static_cast<int>(m_mesh.materials.size()); }
const FbxLayerElementMaterial* FbxMesh::GetElementMaterial(int index) const {
    return ElementAt(m_layers, index, &FbxLayer::GetMaterials);
}

// Finds the UV of one polygon corner. On failure uv is left untouched and unmapped stays true.
bool FbxMesh::GetPolygonVertexUV(int polygon, int position, const char* uvSetName, FbxVector2& uv,
                                 bool& unmapped) const {
    unmapped = true;
    const FbxLayerElementUV* uvs = GetElementUV(uvSetName);
    // Also serves as the range check: a result of 0 or more proves polygon and position valid for
    // the lookups below.
    const int controlPoint = GetPolygonVertex(polygon, position);
    if (!uvs || controlPoint < 0) return false;
    int element;
    // Translates the corner into an entry number of the element. With polygons starting at 0 and
    // 3, corner 2 of polygon 1 is entry 5 by polygon vertex and entry 1 by polygon. Mapping by
    // edge is not supported and fails.
    switch (uvs->GetMappingMode()) {
        case FbxLayerElement::eByControlPoint: element = controlPoint; break;
        case FbxLayerElement::eByPolygonVertex: element = m_polygonStarts[polygon] + position; break;
        case FbxLayerElement::eByPolygon: element = polygon; break;
        case FbxLayerElement::eAllSame: element = 0; break;
        default: return false;
    }
    // Without direct reference the entry number selects an index, which in turn selects the value:
    // if index 5 holds 2, the result is direct entry 2.
    if (uvs->GetReferenceMode() != FbxLayerElement::eDirect) {
        if (element >= uvs->GetIndexArray().GetCount()) return false;
        element = uvs->GetIndexArray().GetAt(element);
    }
    // Tested after the indirection, so a negative or too large stored index is caught as well.
    if (element < 0 || element >= uvs->GetDirectArray().GetCount()) return false;
    uv = uvs->GetDirectArray().GetAt(element);
    unmapped = false;
    return true;
}
