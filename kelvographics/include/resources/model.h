#pragma once
// A model resource: a scene of nodes (root "root") carrying meshes and their
// local transforms, read from a ".kmb" file or built in code. A model is not
// drawn itself: copies of its scene are placed in the world and stay tied to
// it, so that a reload changes every placed copy and deleting the model
// deletes them.
//
// Mesh names are paths: '/' and '\' nest nodes, and entries of one name share
// a node (the first mesh wins). A reload re-reads the file into the live
// scene: new meshes are exchanged into the existing mesh pointer blocks, new
// nodes are added (and copied to the placed copies), and nodes no longer in
// the file are deleted with their copies; the nodes along a nested name stay.

#include <string>
#include <vector>

#include "kelvopointer.h"
#include "resources/iresource.h"
#include "scene/mesh.h"
#include "scene/scene.h"

namespace KelvoGFX {

class DXDevice;
class MeshData;

class Model : public iResource {
public:
    // An empty model without a file.
    Model(DXDevice* device, const std::string& name);
    // Loads the file at the full path; a model whose file cannot be read is
    // empty.
    Model(const std::string& name, const std::string& path, DXDevice* device);
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // A new scene built from the file; false (and an empty scene) when the
    // file cannot be read. Entries hold transforms in the model: a nested
    // node gets the part below its nearest parent with an entry.
    bool Load(const std::string& path);
    // Re-reads the file into the live scene; false (and nothing changed)
    // without a path or when the file cannot be read.
    bool Reload() override;
    // A new mesh (the caller's) from the record, with its materials and
    // bounds; null for a null record. A material of the record's name that
    // exists already is kept: each of its textures that differs from the
    // record's is reported on standard output.
    Mesh* CreateMesh(const MeshData* record);

    Scene* GetScene() const { return m_scene; }
    void AddMesh(const KUTL::KelvoPointer<Mesh>& mesh) { m_meshes.push_back(mesh); }
    const std::vector<KUTL::KelvoPointer<Mesh>>& GetMeshes() const { return m_meshes; }
    const std::string& GetPath() const { return m_path; }
    // True once the model's file was read (by Load or a Reload).
    bool HasReadFile() const { return m_fileRead; }

protected:
    // The geometry of a built-in model: one mesh "root" over the vertices as
    // a plain triangle list, drawn with "__DEFAULT_MATERIAL__", on the scene
    // root.
    void AddBuiltInMesh(const ModelVertex* vertices, int count);
    // Deletes the scene (and with it the placed copies), then empties every
    // mesh pointer block the model made.
    void ReleaseContents();

    Scene* m_scene = nullptr;
    std::vector<KUTL::KelvoPointer<Mesh>> m_meshes;
    std::string m_path;
    DXDevice* m_device;
    bool m_fileRead = false;
};

}  // namespace KelvoGFX
