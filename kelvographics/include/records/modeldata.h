#pragma once
// A model record: the meshes of a model, each with the transform of its node.

#include <memory>
#include <string>
#include <vector>

#include "matrix4.h"
#include "records/meshdata.h"

namespace KelvoGFX {

class ModelData {
public:
    struct Entry {
        std::unique_ptr<MeshData> mesh;
        KMAT::Matrix4 transform;
    };

    explicit ModelData(const std::string& name = std::string()) : m_name(name) {}
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    // Takes ownership of the mesh; a null mesh is ignored.
    void AddMesh(MeshData* mesh, const KMAT::Matrix4& transform);
    // The identity when index is out of range.
    KMAT::Matrix4 GetTransform(int index) const;

    const std::string& GetName() const { return m_name; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    MeshData* GetMesh(int index) const;

private:
    std::string m_name;
    std::vector<Entry> m_entries;
};

}  // namespace KelvoGFX
