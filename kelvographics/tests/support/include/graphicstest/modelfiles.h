#pragma once
// Model records for tests and benchmarks, written as ".kmb" files with the
// model file writer.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "matrix4.h"
#include "records/materialdata.h"
#include "records/meshdata.h"
#include "records/modeldata.h"
#include "records/modelfile.h"

namespace graphicstest {

// One mesh entry: a name, a number of triangles (as many vertices as
// indices, a plain list) and its materials with a triangle count each (all
// triangles in one "plain" material when none are given).
struct MeshEntry {
    MeshEntry(std::string name_, int triangles_ = 1, std::vector<KelvoGFX::MaterialData> materials_ = {},
              std::vector<int32_t> triangleCounts_ = {})
        : name(std::move(name_)),
          triangles(triangles_),
          materials(std::move(materials_)),
          triangleCounts(std::move(triangleCounts_)) {}

    std::string name;
    int triangles = 1;
    std::vector<KelvoGFX::MaterialData> materials;
    std::vector<int32_t> triangleCounts;
    KMAT::Matrix4 transform;
    float radius = 1.0f;
};

inline KelvoGFX::MaterialData NamedMaterial(const std::string& name, const std::string& diffuse = std::string(),
                                            bool transparent = false) {
    KelvoGFX::MaterialData material;
    material.name = name;
    material.diffuse = diffuse;
    material.transparent = transparent ? 1 : 0;
    return material;
}

inline KelvoGFX::MeshData* MakeMeshData(const MeshEntry& entry) {
    auto* mesh = new KelvoGFX::MeshData(entry.name);
    const int count = entry.triangles * 3;
    std::vector<KelvoGFX::ModelVertex> vertices(static_cast<size_t>(count));
    std::vector<int32_t> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        vertices[i].position = KMAT::Vector3(static_cast<float>(i % 3), static_cast<float>(i / 3), 0.0f);
        vertices[i].normal = KMAT::Vector3(0.0f, 0.0f, 1.0f);
        indices[i] = i;
    }
    mesh->AppendVertices(vertices.data(), count);
    mesh->AppendIndices(indices.data(), count);
    std::vector<KelvoGFX::MaterialData> materials = entry.materials;
    std::vector<int32_t> triangleCounts = entry.triangleCounts;
    if (materials.empty()) {
        materials.push_back(NamedMaterial("plain"));
        triangleCounts = {entry.triangles};
    }
    mesh->AppendMaterials(materials.data(), triangleCounts.data(), static_cast<int>(materials.size()));
    mesh->m_boundsCentre = KMAT::Vector3(0.5f, 0.5f, 0.0f);
    mesh->m_halfExtents = KMAT::Vector3(0.5f, 0.5f, 0.0f);
    mesh->m_boundingRadius = entry.radius;
    return mesh;
}

// Writes the entries as a model file at the path (native); true on success.
inline bool WriteModel(const std::string& path, const std::vector<MeshEntry>& entries) {
    KelvoGFX::ModelData model;
    for (const MeshEntry& entry : entries) model.AddMesh(MakeMeshData(entry), entry.transform);
    return KelvoGFX::WriteModelFile(path, model) == 0;
}

}  // namespace graphicstest
