/*
 * Turns a model file into a scene of named nodes with meshes and materials, and can refresh that
 * scene in place when the file changes. Load reads the records, converts their transforms to
 * parent-relative ones and attaches a mesh to the nodes that have vertices. Reload runs the same
 * path but swaps meshes inside their shared reference blocks, then prunes by generation number.
 * Built-in shapes skip the file and add their vertices directly. The scene and m_meshes share the
 * meshes, and ReleaseContents tears both down.
 */
#include "resources/model.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "device/dxdevice.h"
#include "records/meshdata.h"
#include "records/modelfile.h"
#include "resources/material.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"

namespace KelvoGFX {

namespace {

// Whether a material's texture stands for the record's texture name: a
// default texture stands for no name, any other for its own name.
bool SameTexture(const KUTL::KelvoPointer<Texture>& texture, const std::string& recordName) {
    if (texture.Get() == nullptr) return recordName.empty();
    if (texture->IsDefaultTexture()) return recordName.empty();
    return texture->GetName() == recordName;
}

// A name's path with one '/' between its parts ("\\a\\b" and "a/b" alike).
std::string PathKey(const std::string& name) {
    std::string key, part;
    // Runs one step past the end so that the last part is flushed as well. Empty parts are
    // skipped, which removes leading, trailing and doubled separators.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (!part.empty()) key += (key.empty() ? "" : "/") + part;
            part.clear();
        } else {
            part += name[i];
        }
    }
    return key;
}

// The file holds each node's transform in the model, its parents' applied (as
// the converter writes it); the node keeps the part below its nearest parent
// that has an entry of its own. A top-level node, or one whose parents have
// no entry, keeps the entry's transform.
std::vector<KMAT::Matrix4> NodeTransforms(const ModelData& data) {
    std::map<std::string, KMAT::Matrix4> inModel;
    // Filled completely before the second pass, so a parent may come after its children in the
    // file. For a repeated name the last entry counts.
    for (int i = 0; i < data.GetEntryCount(); ++i) inModel[PathKey(data.GetMesh(i)->GetName())] = data.GetTransform(i);
    std::vector<KMAT::Matrix4> transforms;
    for (int i = 0; i < data.GetEntryCount(); ++i) {
        KMAT::Matrix4 transform = data.GetTransform(i);
        std::string parent = PathKey(data.GetMesh(i)->GetName());
        // Walks upwards: "a/b/c" tries "a/b", then "a", and stops at the first one with an entry.
        for (size_t slash; (slash = parent.rfind('/')) != std::string::npos;) {
            parent.erase(slash);
            const auto found = inModel.find(parent);
            if (found == inModel.end()) continue;
            KMAT::Matrix4 inverse;
            // Parent times local must give the file's transform. With a parent moved by 10 and a
            // node by 12 along an axis, the node keeps 2. If the parent's matrix has no inverse,
            // the node keeps its transform in the model.
            if (inverse.SetInverse(found->second)) transform = inverse * transform;
            break;
        }
        transforms.push_back(transform);
    }
    return transforms;
}

}  // namespace

// Starts with an empty scene and no path, so Reload refuses such a model.
Model::Model(DXDevice* device, const std::string& name)
    : iResource(name), m_scene(new Scene(device)), m_device(device) {}

Model::Model(const std::string& name, const std::string& path, DXDevice* device)
    : iResource(name), m_path(path), m_device(device) {
    Load(path);
}

Model::~Model() {
    ReleaseContents();
}

bool Model::Load(const std::string& path) {
    ReleaseContents();
    // Made before the file is read: after a failed read the model still has an empty scene, which
    // a later Reload can fill.
    m_scene = new Scene(m_device);
    std::unique_ptr<ModelData> data(ReadModelFile(path));
    m_fileRead = data != nullptr;
    if (!data) {
        return false;
    }
    const std::vector<KMAT::Matrix4> transforms = NodeTransforms(*data);
    for (int i = 0; i < data->GetEntryCount(); ++i) {
        const MeshData* record = data->GetMesh(i);
        Node* node = m_scene->FindNode(record->GetName(), true);
        node->SetTransform(transforms[size_t(i)]);
        // An entry without vertices still gets its node and transform, as a parent for others.
        if (record->GetVertexCount() != 0) {
            KUTL::KelvoPointer<Mesh> mesh(CreateMesh(record));
            node->AttachMesh(mesh);
            m_meshes.push_back(mesh);
        }
    }
    return true;
}

bool Model::Reload() {
    if (m_path.empty() || m_scene == nullptr) {
        return false;
    }
    // Read before anything is touched, so an unreadable file leaves the present scene as it was.
    std::unique_ptr<ModelData> data(ReadModelFile(m_path));
    if (!data) {
        return false;
    }
    // Nodes met in the file are stamped with this number; one the file no longer names keeps an
    // older number when Prune is called.
    const int32_t generation = m_scene->GetGeneration() + 1;
    m_scene->SetGeneration(generation);
    const std::vector<KMAT::Matrix4> transforms = NodeTransforms(*data);
    for (int i = 0; i < data->GetEntryCount(); ++i) {
        const MeshData* record = data->GetMesh(i);
        Node* node = m_scene->FindNode(record->GetName(), true);
        node->SetTransform(transforms[size_t(i)]);
        // The nodes a nested name passes through belong to this reload too.
        for (Node* step = node; step != nullptr && step != m_scene; step = step->GetParent()) {
            step->SetGeneration(generation);
        }
        if (record->GetVertexCount() != 0) {
            // Every holder of the block, placed copies included, sees the new mesh.
            KUTL::KelvoPointer<Mesh> block = node->GetMeshPointer();
            Mesh* old = nullptr;
            int32_t oldOwns = 0;
            // Puts the new mesh into the existing block instead of attaching another pointer. The
            // old mesh comes back with its ownership flag and is deleted here only if the block
            // owned it.
            block.GetReferenceCount()->Exchange(CreateMesh(record), 1, &old, &oldOwns);
            if (old != nullptr) {
                if (oldOwns == 1) delete old;
            } else {
                // The block held no mesh before, so m_meshes gets it now; pushing it in the other
                // case would list it twice.
                m_meshes.push_back(block);
            }
        }
    }
    m_scene->Prune(generation);
    m_fileRead = true;
    return true;
}

// Builds the buffers, then one material per record entry. The materials are shared by name through
// the resource manager, so the first mesh to use a name creates it and later ones reuse it.
// Without a manager the slots stay empty pointers.
Mesh* Model::CreateMesh(const MeshData* record) {
    if (record == nullptr) {
        return nullptr;
    }
    Mesh* mesh = new Mesh(m_device);
    mesh->CreateBuffers(record->GetIndexCount(), record->GetIndices(), record->GetVertexCount(),
                        record->GetVertices());

    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    const int count = record->GetMaterialCount();
    std::vector<KUTL::KelvoPointer<Material>> materials(static_cast<size_t>(count));
    for (int i = 0; i < count && resources != nullptr; ++i) {
        const MaterialData& data = record->GetMaterials()[i];
        KUTL::KelvoPointer<Material> material = resources->GetMaterial(data.name);
        if (material.Get() == nullptr) {
            materials[i] = resources->CreateMaterial(data.name, &data.diffuse, &data.ambient, &data.specular,
                                                     &data.normalMap, data.transparent != 0);
            continue;
        }
        // The first definition of a material name wins.
        const struct {
            const char* kind;
            KUTL::KelvoPointer<Texture> texture;
            const std::string& recordName;
        } kinds[] = {
            {"Diffuse", material->GetDiffuse(), data.diffuse},
            {"Ambient", material->GetAmbient(), data.ambient},
            {"Specular", material->GetSpecular(), data.specular},
            {"Normal", material->GetNormalMap(), data.normalMap},
        };
        for (const auto& kind : kinds) {
            if (SameTexture(kind.texture, kind.recordName)) continue;
            std::printf("Warning: While loading model %s:\n", m_name.c_str());
            std::printf("         %s textures differ in material %s\n", kind.kind, data.name.c_str());
            std::printf("         T0: %s T1: %s\n\n",
                        kind.texture.Get() != nullptr ? kind.texture->GetName().c_str() : "",
                        kind.recordName.c_str());
        }
        materials[i] = material;
    }
    std::fflush(stdout);
    mesh->SetMaterials(count, materials.data(), record->GetTriangleCounts());
    mesh->SetBounds(record->m_boundsCentre, record->m_halfExtents, record->m_boundingRadius);
    return mesh;
}

// Needs the scene made by the device-and-name constructor, and a count divisible by three, since
// the vertices are taken as separate triangles: 36 vertices give 12. The mesh goes on the scene's
// root, not on a named child.
void Model::AddBuiltInMesh(const ModelVertex* vertices, int count) {
    KUTL::KelvoPointer<Mesh> mesh(new Mesh(m_device));
    mesh->SetName("root");
    mesh->CreateSequential(count, vertices);
    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    KUTL::KelvoPointer<Material> material =
        resources != nullptr ? resources->GetMaterial("__DEFAULT_MATERIAL__") : KUTL::KelvoPointer<Material>();
    const int32_t triangles = count / 3;
    mesh->SetMaterials(1, &material, &triangles);
    m_scene->AttachMesh(mesh);
    m_meshes.push_back(mesh);
}

void Model::ReleaseContents() {
    // The nodes go first, while the meshes they point to still exist.
    delete m_scene;
    m_scene = nullptr;
    for (KUTL::KelvoPointer<Mesh>& mesh : m_meshes) {
        // Destroys the mesh through its shared count even if someone else holds a pointer;
        // clearing the list alone would merely give up this model's share.
        mesh.GetReferenceCount()->Release();
    }
    m_meshes.clear();
}

}  // namespace KelvoGFX
