#include "records/meshdata.h"

namespace KelvoGFX {

MeshData::MeshData(const std::string& name) : m_name(name) {}

void MeshData::AppendVertices(const ModelVertex* source, int count) {
    if (!source || count <= 0) return;
    m_vertices.insert(m_vertices.end(), source, source + count);
}

void MeshData::AppendIndices(const int32_t* source, int count) {
    if (!source || count <= 0) return;
    m_indices.insert(m_indices.end(), source, source + count);
}

void MeshData::AppendMaterials(const MaterialData* materials, const int32_t* triangleCounts, int count) {
    if (!materials || !triangleCounts || count <= 0) return;
    m_materials.reserve(m_materials.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        MaterialData copy;
        copy = materials[i];
        m_materials.push_back(copy);
    }
    m_triangleCounts.insert(m_triangleCounts.end(), triangleCounts, triangleCounts + count);
}

}  // namespace KelvoGFX
