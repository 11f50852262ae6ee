#pragma once
// One piece of drawable geometry on the GPU: a vertex buffer of 80-byte
// vertices (position, normal, tangent and binormal as four floats each, the
// fourth written as 1, then u, v and a second coordinate pair left 0), a
// 16-bit index buffer, its vertex declaration, and the subsets drawn with one
// material each, counted in triangles and lying one after another.
//
// Buffer creation is logged through the "MESH" entry's "LOAD" task: one
// "MESH LOAD: ERROR ..." line with every problem found, nothing on success.
// A mesh whose buffers could not be made is still handed out.

#include <cstdint>
#include <memory>
#include <string>

#include "d3d9/d3d9.h"
#include "device/gresult.h"
#include "kelvopointer.h"
#include "logentry.h"
#include "matrix4.h"
#include "records/color.h"
#include "records/modelvertex.h"
#include "vector3.h"

namespace KelvoGFX {

class Camera;
class iDevice;
class Material;
class RenderState;

class Mesh {
public:
    // Bytes of one vertex in the GPU buffer.
    static constexpr int kVertexSize = 80;
    // Vertices a 16-bit index can reach.
    static constexpr int kMaxIndexedVertices = 65536;

    explicit Mesh(iDevice* device);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Makes the declaration and both buffers and fills them. Each index keeps
    // its low 16 bits (70000 is stored as 4464); one that is then not below
    // the vertex count is stored as 0 ("Index out of range."). More than
    // 65536 vertices are built all the same and reported.
    void CreateBuffers(int indexCount, const int32_t* indices, int vertexCount, const ModelVertex* vertices);
    // Indices 0 to count - 1 over the vertices.
    void CreateSequential(int count, const ModelVertex* vertices);
    // The subsets: one material and a triangle count each. The mesh turns
    // transparent, for good, when any material is. Counts that would run
    // past the index buffer are cut ("Subsets exceed the index count.").
    void SetMaterials(int count, const KUTL::KelvoPointer<Material>* materials, const int32_t* triangleCounts);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_indexBuffer; }
    IDirect3DVertexDeclaration9* GetDeclaration() const { return m_declaration; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetIndexCount() const { return m_indexCount; }
    int32_t GetMaterialCount() const { return m_materialCount; }
    const KUTL::KelvoPointer<Material>* GetMaterials() const { return m_materials.get(); }
    const int32_t* GetTriangleCounts() const { return m_triangleCounts.get(); }
    // True once any material given to the mesh was transparent.
    bool IsTransparent() const { return m_transparent; }

    // The mesh shaders' registers for the camera's frame, then DrawTransformed
    // with world-to-clip x world:
    //   vertex c4-c7 previous world-to-clip x previousWorld, c8-c11
    //   world-to-view x world, c16.x the far plane; pixel c4-c7 the normal
    //   matrix (inverse(world-to-view x world))^T. Every matrix one row per
    //   register. Constant results are not checked.
    GRESULT Draw(Camera& camera, const KMAT::Matrix4& world, const KMAT::Matrix4& previousWorld,
                 const RenderState& state, const KMAT::Matrix4& uvMatrix, const Color& colour);
    // Vertex c0-c3 the given matrix, c12-c15 the UV matrix, pixel c0 the
    // colour; then DrawSubsets.
    GRESULT DrawTransformed(const RenderState& state, const KMAT::Matrix4& worldToClip, const KMAT::Matrix4& uvMatrix,
                            const Color& colour);
    // A shadow caster, inside the GPU event "Draw Shadow Mesh": vertex c0-c3
    // world-to-clip x world, c4-c7 world-to-view x world of the light's
    // camera. -1 ("Internal Failure! HR: %u") when a constant cannot be set.
    GRESULT DrawShadow(Camera& camera, const RenderState& state, const KMAT::Matrix4& world);
    // Binds the declaration and both buffers, then per subset: the state with
    // its empty texture slots filled from the subset's material (0 normal
    // map, 1 specular, 2 ambient, 3 diffuse), applied, and one indexed draw
    // counted in the device's statistics. A subset whose state does not
    // apply is skipped (not drawn, not counted). -4 when a binding or a draw
    // fails (later subsets are not drawn).
    GRESULT DrawSubsets(const RenderState& state);

    const KMAT::Vector3& GetBoundsCentre() const { return m_boundsCentre; }
    const KMAT::Vector3& GetHalfExtents() const { return m_halfExtents; }
    float GetRadius() const { return m_radius; }
    void SetBounds(const KMAT::Vector3& centre, const KMAT::Vector3& halfExtents, float radius) {
        m_boundsCentre = centre;
        m_halfExtents = halfExtents;
        m_radius = radius;
    }

private:
    std::string m_name;
    iDevice* m_device;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
    int32_t m_vertexCount = 0;
    int32_t m_indexCount = 0;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    int32_t m_materialCount = 0;
    std::unique_ptr<KUTL::KelvoPointer<Material>[]> m_materials;
    std::unique_ptr<int32_t[]> m_triangleCounts;
    bool m_transparent = false;
    KMAT::Vector3 m_boundsCentre;
    KMAT::Vector3 m_halfExtents;
    float m_radius = 0.0f;
    std::unique_ptr<KUTL::DEBUG::LogEntry> m_log;
};

}  // namespace KelvoGFX
