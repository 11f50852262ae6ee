/*
 * Holds one mesh in growing arrays that are filled by the Append operations and read back as raw
 * pointers with separate counts. The materials split the index list into runs of triangles, so
 * indices, materials and triangle counts have to agree.
 */
#pragma once
// One mesh of a model record: name, vertices, indices, materials and bounds.

#include <cstdint>
#include <string>
#include <vector>

#include "records/materialdata.h"
#include "records/modelvertex.h"
#include "vector3.h"

namespace KelvoGFX {

class MeshData {
public:
    explicit MeshData(const std::string& name);

    std::string GetName() const { return m_name; }

    void AppendVertices(const ModelVertex* source, int count);
    void AppendIndices(const int32_t* source, int count);
    // Appends the two parallel arrays: materials (copied by assignment) and the
    // number of triangles drawn with each.
    void AppendMaterials(const MaterialData* materials, const int32_t* triangleCounts, int count);

    // Points into the vector's own storage, so an append that makes the vector grow leaves earlier
    // pointers dangling; fetch it again after appending.
    const ModelVertex* GetVertices() const { return m_vertices.data(); }
    const int32_t* GetIndices() const { return m_indices.data(); }
    const MaterialData* GetMaterials() const { return m_materials.data(); }
    const int32_t* GetTriangleCounts() const { return m_triangleCounts.data(); }
    ModelVertex* GetVertices() { return m_vertices.data(); }
    int32_t* GetIndices() { return m_indices.data(); }
    MaterialData* GetMaterials() { return m_materials.data(); }

    int32_t GetVertexCount() const { return static_cast<int32_t>(m_vertices.size()); }
    int32_t GetIndexCount() const { return static_cast<int32_t>(m_indices.size()); }
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_materials.size()); }

    // Writing a model file stores these bounds as they stand, so set them to match the vertices
    // first.
    KMAT::Vector3 m_boundsCentre;
    KMAT::Vector3 m_halfExtents;
    float m_boundingRadius = 0.0f;

private:
    std::string m_name;
    std::vector<ModelVertex> m_vertices;
    std::vector<int32_t> m_indices;
    std::vector<MaterialData> m_materials;
    // Entry i belongs to material i, so both arrays must keep the same length.
    std::vector<int32_t> m_triangleCounts;
};

}  // namespace KelvoGFX
