#include "records/modelfile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "stringutils.h"
#include "wholefile.h"
#include "win32/nativepath.h"
#include "win32/regularfile.h"

namespace KelvoGFX {
namespace {

// Reads from a file whose remaining length is known, so no count taken from the
// file can ask for more bytes than the file holds.
class BoundedReader {
public:
    explicit BoundedReader(FILE* file) : m_file(file) {
        long here = std::ftell(file);
        std::fseek(file, 0, SEEK_END);
        long end = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
        m_size = (here >= 0 && end >= here) ? static_cast<uint64_t>(end) : 0;
    }

    uint64_t Remaining() const {
        long here = std::ftell(m_file);
        return here < 0 || static_cast<uint64_t>(here) > m_size ? 0 : m_size - static_cast<uint64_t>(here);
    }

    bool Bytes(void* out, size_t size) { return size == 0 || std::fread(out, 1, size, m_file) == size; }

    bool U32(uint32_t& out) { return Bytes(&out, sizeof out); }

    // A count of records of recordSize bytes each that must still fit in the file.
    bool Count(uint32_t& out, size_t recordSize) {
        return U32(out) && static_cast<uint64_t>(out) * recordSize <= Remaining();
    }

    FILE* File() const { return m_file; }

private:
    FILE* m_file;
    uint64_t m_size = 0;
};

// The smallest material record: five empty strings, three values, one flag.
constexpr size_t kMinMaterialRecordSize = 5 * 4 + 3 * 4 + 1;

std::unique_ptr<MeshData> ReadMesh(BoundedReader& in, KMAT::Matrix4& transform) {
    std::string name;
    if (!KUTL::ReadString(name, in.File())) return nullptr;

    uint32_t vertexCount = 0;
    if (!in.Count(vertexCount, sizeof(ModelVertex))) return nullptr;
    std::vector<ModelVertex> vertices(vertexCount);
    if (!in.Bytes(vertices.data(), vertices.size() * sizeof(ModelVertex))) return nullptr;

    uint32_t indexCount = 0;
    if (!in.Count(indexCount, sizeof(int32_t))) return nullptr;
    std::vector<int32_t> indices(indexCount);
    if (!in.Bytes(indices.data(), indices.size() * sizeof(int32_t))) return nullptr;
    for (int32_t index : indices) {
        if (index < 0 || static_cast<uint32_t>(index) >= vertexCount) return nullptr;
    }

    uint32_t materialCount = 0;
    if (!in.Count(materialCount, kMinMaterialRecordSize + sizeof(int32_t))) return nullptr;
    std::vector<MaterialData> materials(materialCount);
    for (MaterialData& material : materials) {
        if (!material.Read(in.File())) return nullptr;
    }
    std::vector<int32_t> triangleCounts(materialCount);
    if (!in.Bytes(triangleCounts.data(), triangleCounts.size() * sizeof(int32_t))) return nullptr;
    // The materials' triangle ranges follow one another through the indices.
    uint64_t triangles = 0;
    for (int32_t count : triangleCounts) {
        if (count < 0) return nullptr;
        triangles += static_cast<uint64_t>(count);
    }
    if (triangles > indexCount / 3) return nullptr;

    float bounds[16 + 4 + 4 + 1];
    if (!in.Bytes(bounds, sizeof bounds)) return nullptr;

    auto mesh = std::make_unique<MeshData>(name);
    mesh->AppendVertices(vertices.data(), static_cast<int>(vertexCount));
    mesh->AppendIndices(indices.data(), static_cast<int>(indexCount));
    mesh->AppendMaterials(materials.data(), triangleCounts.data(), static_cast<int>(materialCount));
    for (int i = 0; i < 16; ++i) transform.data[i] = bounds[i];
    mesh->m_boundsCentre = KMAT::Vector3(bounds[16], bounds[17], bounds[18]);
    mesh->m_halfExtents = KMAT::Vector3(bounds[20], bounds[21], bounds[22]);
    mesh->m_boundingRadius = bounds[24];
    return mesh;
}

bool WriteVector(const KMAT::Vector3& v, FILE* file) {
    const float values[4] = {v.x, v.y, v.z, 0.0f};
    return std::fwrite(values, sizeof(float), 4, file) == 4;
}

bool WriteMesh(const MeshData& mesh, const KMAT::Matrix4& transform, FILE* file) {
    auto u32 = [file](uint32_t value) { return std::fwrite(&value, sizeof value, 1, file) == 1; };
    auto bytes = [file](const void* data, size_t size) { return size == 0 || std::fwrite(data, 1, size, file) == size; };

    const auto vertexCount = static_cast<uint32_t>(mesh.GetVertexCount());
    const auto indexCount = static_cast<uint32_t>(mesh.GetIndexCount());
    const auto materialCount = static_cast<uint32_t>(mesh.GetMaterialCount());

    std::vector<ModelVertex> vertices(mesh.GetVertices(), mesh.GetVertices() + vertexCount);
    for (ModelVertex& v : vertices) {
        v.position.w = v.normal.w = v.tangent.w = v.binormal.w = 0.0f;
    }

    if (!WriteString(mesh.GetName(), file)) return false;
    if (!u32(vertexCount) || !bytes(vertices.data(), vertexCount * sizeof(ModelVertex))) return false;
    if (!u32(indexCount) || !bytes(mesh.GetIndices(), indexCount * sizeof(int32_t))) return false;
    if (!u32(materialCount)) return false;
    for (uint32_t i = 0; i < materialCount; ++i) {
        if (!WriteMaterialRecord(mesh.GetMaterials()[i], file)) return false;
    }
    if (!bytes(mesh.GetTriangleCounts(), materialCount * sizeof(int32_t))) return false;
    if (!bytes(transform.data, sizeof(float) * 16)) return false;
    if (!WriteVector(mesh.m_boundsCentre, file) || !WriteVector(mesh.m_halfExtents, file)) return false;
    return bytes(&mesh.m_boundingRadius, sizeof(float));
}

}  // namespace

ModelData* ReadModelFile(const std::string& path) {
    FILE* file = win32::OpenRegularFile(path, "rb");
    if (!file) return nullptr;
    BoundedReader in(file);

    auto model = std::make_unique<ModelData>(path);
    uint32_t meshCount = 0;
    bool ok = in.U32(meshCount) && meshCount <= kMaxModelMeshes;
    for (uint32_t i = 0; ok && i < meshCount; ++i) {
        KMAT::Matrix4 transform;
        std::unique_ptr<MeshData> mesh = ReadMesh(in, transform);
        ok = mesh != nullptr;
        if (ok) model->AddMesh(mesh.release(), transform);
    }
    std::fclose(file);
    return ok ? model.release() : nullptr;
}

bool WriteString(const std::string& text, FILE* file) {
    const auto length = static_cast<uint32_t>(text.size());
    if (std::fwrite(&length, sizeof length, 1, file) != 1) return false;
    return text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool WriteMaterialRecord(const MaterialData& material, FILE* file) {
    const std::string* texts[] = {&material.name, &material.diffuse, &material.ambient, &material.specular,
                                  &material.normalMap};
    for (const std::string* text : texts) {
        if (!WriteString(*text, file)) return false;
    }
    if (std::fwrite(material.reserved, sizeof(int32_t), 3, file) != 3) return false;
    return std::fwrite(&material.transparent, 1, 1, file) == 1;
}

int WriteModelFile(const std::string& path, const ModelData& model) {
    // Built in memory, then written whole, so a short write never leaves a
    // truncated model that looks up to date.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (!memory) return 1;

    const auto meshCount = static_cast<uint32_t>(model.GetEntryCount());
    bool ok = std::fwrite(&meshCount, sizeof meshCount, 1, memory) == 1;
    for (const ModelData::Entry& entry : model.GetEntries()) {
        if (!ok) break;
        ok = WriteMesh(*entry.mesh, entry.transform, memory);
    }
    ok = (std::fclose(memory) == 0) && ok;
    ok = ok && KUTL::WriteWholeFile(path, buffer, size);
    std::free(buffer);
    return ok ? 0 : 1;
}

}  // namespace KelvoGFX
