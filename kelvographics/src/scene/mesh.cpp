/*
 * Turns model vertices and indices into Direct3D 9 buffers and divides the index buffer among
 * materials. CreateBuffers does the upload, and CreateSequential feeds it indices it makes up
 * itself. SetMaterials measures its subsets against the index count that CreateBuffers stored, so
 * the buffers have to be made first. Problems are written to the mesh's log instead of being
 * returned to the caller.
 */
#include "scene/mesh.h"

#include <cstring>
#include <vector>

#include "device/idevice.h"
#include "resources/material.h"
#include "task.h"

namespace KelvoGFX {

namespace {

// Offsets are in bytes: four FLOAT4 fields fill 0 to 63 and two FLOAT2 pairs fill 64 to 79, so a
// vertex takes 80 bytes. The fill loop in CreateBuffers writes in this same order, and the two
// must change together.
const D3DVERTEXELEMENT9 kVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    {0, 64, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 72, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END(),
};

// x, y, z of the vector and 1.
float* PutVector(float* out, const KMAT::Vector3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 1.0f;
    return out + 4;
}

// Setting the pointer to null makes a second call do nothing, which lets CreateBuffers and the
// destructor both use it on buffers that may not exist.
template <class Buffer>
void Release(Buffer*& buffer) {
    if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
}

}  // namespace

Mesh::Mesh(iDevice* device) : m_device(device), m_log(std::make_unique<KUTL::DEBUG::LogEntry>("MESH")) {}

Mesh::~Mesh() {
    Release(m_vertexBuffer);
    Release(m_indexBuffer);
    Release(m_declaration);
    m_triangleCounts.reset();
    m_materials.reset();
    m_log.reset();
}

// Each creation step runs even after an earlier one failed, so one log entry gathers the messages
// of all the parts that went wrong. A failed object is left as a null pointer, and the entry is
// reported once at the end.
void Mesh::CreateBuffers(int indexCount, const int32_t* indices, int vertexCount, const ModelVertex* vertices) {
    KUTL::DEBUG::Task task(*m_log, "LOAD");
    task.m_result = KUTL::DEBUG::Task::RESULT_SUCCESS;
    auto fail = [&task](const char* message) {
        KUTL::DEBUG::ScopedLogLock lock;
        task.m_message += message;
        task.m_result = KUTL::DEBUG::Task::RESULT_ERROR;
    };

    // Buffers made again replace the old ones.
    Release(m_vertexBuffer);
    Release(m_indexBuffer);
    Release(m_declaration);
    // A null array counts as empty whatever its count says, which keeps the loops below from
    // reading through it.
    if (indices == nullptr || indexCount < 0) indexCount = 0;
    if (vertices == nullptr || vertexCount < 0) vertexCount = 0;
    m_vertexCount = vertexCount;
    m_indexCount = indexCount;
    if (vertexCount > kMaxIndexedVertices) {
        fail("Mesh has more than 65536 vertices.");
    }

    IDirect3DDevice9* d3d = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    if (d3d == nullptr || FAILED(d3d->CreateVertexDeclaration(kVertexElements, &m_declaration))) {
        m_declaration = nullptr;
        fail("Failed to create vertex declaration.");
    }

    if (d3d == nullptr || FAILED(d3d->CreateIndexBuffer(static_cast<UINT>(indexCount) * 2, 0, D3DFMT_INDEX16,
                                                        D3DPOOL_MANAGED, &m_indexBuffer, nullptr))) {
        m_indexBuffer = nullptr;
        fail("Failed to create index buffer.");
    } else {
        void* data = nullptr;
        if (SUCCEEDED(m_indexBuffer->Lock(0, 0, &data, 0)) && data != nullptr) {
            uint16_t* out = static_cast<uint16_t*>(data);
            bool outOfRange = false;
            for (int i = 0; i < indexCount; ++i) {
                // Only the low 16 bits are kept, as the buffer is INDEX16: -1 becomes 65535 before
                // the range check. In a mesh of 100 vertices that index is then replaced by 0, so
                // the draw does not reach outside the vertex buffer, and the error is logged once
                // after the loop.
                uint16_t index = static_cast<uint16_t>(static_cast<uint32_t>(indices[i]) & 0xFFFFu);
                if (index >= vertexCount) {
                    index = 0;
                    outOfRange = true;
                }
                out[i] = index;
            }
            m_indexBuffer->Unlock();
            if (outOfRange) fail("Index out of range.");
        }
    }

    if (d3d == nullptr ||
        FAILED(d3d->CreateVertexBuffer(static_cast<UINT>(vertexCount) * kVertexSize, 0, 0, D3DPOOL_MANAGED,
                                       &m_vertexBuffer, nullptr))) {
        m_vertexBuffer = nullptr;
        fail("Failed to create vertex buffer.");
    } else {
        void* data = nullptr;
        if (SUCCEEDED(m_vertexBuffer->Lock(0, 0, &data, 0)) && data != nullptr) {
            float* out = static_cast<float*>(data);
            for (int i = 0; i < vertexCount; ++i) {
                const ModelVertex& v = vertices[i];
                // The four vectors advance out by 16 floats and the texture coordinates by 4 more,
                // which makes the 20 floats, or 80 bytes, of one vertex.
                out = PutVector(out, v.position);
                out = PutVector(out, v.normal);
                out = PutVector(out, v.tangent);
                out = PutVector(out, v.binormal);
                out[0] = v.u;
                out[1] = v.v;
                out += 4;  // the second coordinate pair stays as the buffer holds it (zero)
            }
            m_vertexBuffer->Unlock();
        }
    }

    if (task.m_result != KUTL::DEBUG::Task::RESULT_SUCCESS) {
        task.Report(KUTL::DEBUG::Task::RESULT_ERROR);
    }
}

// Gives vertex i the index i, so every three vertices in a row form a triangle. A negative count
// makes an empty list here and is set to 0 in CreateBuffers.
void Mesh::CreateSequential(int count, const ModelVertex* vertices) {
    std::vector<int32_t> indices(count > 0 ? static_cast<size_t>(count) : 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<int32_t>(i);
    }
    CreateBuffers(count, indices.data(), count, vertices);
}

void Mesh::SetMaterials(int count, const KUTL::KelvoPointer<Material>* materials, const int32_t* triangleCounts) {
    if (count < 0 || materials == nullptr || triangleCounts == nullptr) count = 0;
    m_materialCount = count;
    m_materials = std::make_unique<KUTL::KelvoPointer<Material>[]>(static_cast<size_t>(count));
    m_triangleCounts = std::make_unique<int32_t[]>(static_cast<size_t>(count));
    // Subsets lie one after another: none may reach past the indices.
    int64_t available = m_indexCount / 3;
    bool cut = false;
    for (int i = 0; i < count; ++i) {
        int64_t triangles = triangleCounts[i];
        // With 30 indices there are 10 triangles to share: requested counts of 6, 6 and 2 become
        // 6, 4 and 0. A negative count becomes 0 and uses up nothing. Cut subsets stay in the
        // arrays, so material numbers do not shift.
        if (triangles < 0 || triangles > available) {
            triangles = triangles < 0 ? 0 : available;
            cut = true;
        }
        available -= triangles;
        m_triangleCounts[i] = static_cast<int32_t>(triangles);
        m_materials[i] = materials[i];
        if (materials[i].Get() != nullptr && materials[i]->IsTransparent()) {
            m_transparent = true;
        }
    }
    if (cut) {
        KUTL::DEBUG::Task task(*m_log, "LOAD");
        {
            // The inner scope ends the log lock before Report runs, as the fail helper in
            // CreateBuffers also does.
            KUTL::DEBUG::ScopedLogLock lock;
            task.m_message = "Subsets exceed the index count.";
        }
        task.Report(KUTL::DEBUG::Task::RESULT_ERROR);
    }
}

}  // namespace KelvoGFX
