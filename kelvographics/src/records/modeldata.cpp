#include "records/modeldata.h"

namespace KelvoGFX {

void ModelData::AddMesh(MeshData* mesh, const KMAT::Matrix4& transform) {
    if (!mesh) return;
    m_entries.push_back(Entry{std::unique_ptr<MeshData>(mesh), transform});
}

KMAT::Matrix4 ModelData::GetTransform(int index) const {
    if (index < 0 || index >= GetEntryCount()) return KMAT::Matrix4();
    return m_entries[static_cast<size_t>(index)].transform;
}

MeshData* ModelData::GetMesh(int index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return m_entries[static_cast<size_t>(index)].mesh.get();
}

}  // namespace KelvoGFX
